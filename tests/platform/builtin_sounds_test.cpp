// The built-in sounds have the formats the player and the program expect.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "resources/builtin_data.h"

namespace {

// Reads size bytes starting at at as a little-endian unsigned value, taking the highest byte first
// and shifting it up; bytes 44 AC 00 00 give 0xAC44, which is 44100. b.at throws on an index past
// the end rather than reading beyond the buffer.
std::uint32_t Le(const Bytes& b, size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
  return v;
}

// A file name as a test name: its dot an underscore.
std::string TestNameOf(const char* file) {
  // gtest accepts only letters, digits and underscores in parameter names, so "ConfirmSound.wav"
  // becomes "ConfirmSound_wav".
  std::string name = file;
  for (char& c : name)
    if (c == '.') c = '_';
  return name;
}

// The expected format of one built-in WAV; the length is checked as a range of frames, minFrames
// to maxFrames, not as an exact count.
struct WavCase {
  const char* name;
  std::uint32_t channels, rate, bits, minFrames, maxFrames;
};
const WavCase wavCases[] = {
    {"PhaseStartSound.wav", 1, 8000, 16, 3800, 4400},
    {"ConfirmSound.wav", 1, 22050, 8, 5300, 6200},
    {"EntrySound.wav", 2, 44100, 16, 90000, 95000},
};

class BuiltInWav : public ::testing::TestWithParam<WavCase> {};

TEST_P(BuiltInWav, WavFormats) {
  const WavCase& c = GetParam();
  const Bytes& wav = BuiltInData(c.name);
  // The checks below read fixed offsets of a plain 44-byte header, with the fmt chunk at 12 and
  // the data chunk header at 36, so a file with any other chunk in between fails them.
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  // The RIFF size field counts everything after the tag and the field itself, hence the file size
  // less 8.
  EXPECT_EQ(Le(wav, 4, 4), wav.size() - 8);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le(wav, 20, 2), 1u);  // PCM
  EXPECT_EQ(Le(wav, 22, 2), c.channels);
  EXPECT_EQ(Le(wav, 24, 4), c.rate);
  EXPECT_EQ(Le(wav, 34, 2), c.bits);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  // Data bytes divided by bytes per frame: for EntrySound.wav, 2 channels of 16 bits make 4 bytes
  // per frame, so 368000 data bytes would be 92000 frames.
  const std::uint32_t frames = Le(wav, 40, 4) / (c.channels * c.bits / 8);
  EXPECT_GE(frames, c.minFrames);
  EXPECT_LE(frames, c.maxFrames);
}

INSTANTIATE_TEST_SUITE_P(Sounds, BuiltInWav, ::testing::ValuesIn(wavCases),
                         [](const ::testing::TestParamInfo<WavCase>& c) { return TestNameOf(c.param.name); });

// The first MPEG audio frame header (after an ID3v2 tag, if any).
struct FrameHeader {
  int version;  // 1 for MPEG-1, 2 for MPEG-2
  int layer;
  int kbps, rate, channelMode;  // channel mode 1 = joint stereo, 3 = mono
};

FrameHeader FirstFrame(const Bytes& mp3) {
  size_t at = 0;
  // An ID3v2 size keeps 7 bits in each of bytes 6 to 9, and the 10-byte tag header comes on top;
  // size bytes 00 00 02 01 give 2 << 7 | 1 = 257, so the frame is looked for at 267.
  if (mp3.size() > 10 && mp3[0] == 'I' && mp3[1] == 'D' && mp3[2] == '3')
    at = 10 + ((mp3[6] & 0x7F) << 21 | (mp3[7] & 0x7F) << 14 | (mp3[8] & 0x7F) << 7 | (mp3[9] & 0x7F));
  EXPECT_LT(at + 4, mp3.size());
  // Frame sync: a 0xFF byte, then a byte with its top three bits set.
  EXPECT_EQ(mp3[at], 0xFF);
  EXPECT_EQ(mp3[at + 1] & 0xE0, 0xE0);
  FrameHeader h{};
  const int versionBits = (mp3[at + 1] >> 3) & 3, layerBits = (mp3[at + 1] >> 1) & 3;
  // Version bits 3 mean MPEG-1, and every other value is counted as 2 here.
  h.version = versionBits == 3 ? 1 : 2;
  // The layer bits count down, so 4 minus them gives the layer: bits 1 give layer 3.
  h.layer = 4 - layerBits;
  const int v1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  const int v2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  // The bitrate index is the high nibble of the third header byte and the sample-rate index the
  // two bits below it; both index the table of the frame's version.
  const int bitrateIndex = mp3[at + 2] >> 4, rateIndex = (mp3[at + 2] >> 2) & 3;
  h.kbps = h.version == 1 ? v1[bitrateIndex] : v2[bitrateIndex];
  const int r1[] = {44100, 48000, 32000, 0}, r2[] = {22050, 24000, 16000, 0};
  h.rate = h.version == 1 ? r1[rateIndex] : r2[rateIndex];
  // The top two bits of the fourth header byte.
  h.channelMode = mp3[at + 3] >> 6;
  return h;
}

struct Mp3Case {
  const char* name;
  FrameHeader expected;
  double seconds;
};
// Each expected header lists version, layer, kbps, rate and channelMode in FrameHeader's order.
const Mp3Case mp3Cases[] = {
    {"DefaultWorkEndRingtone.mp3", {1, 3, 64, 44100, 1}, 30},
    {"DefaultRestEndRingtone.mp3", {2, 3, 32, 24000, 3}, 6},
};

class BuiltInMp3 : public ::testing::TestWithParam<Mp3Case> {};

TEST_P(BuiltInMp3, Mp3Formats) {
  const Mp3Case& c = GetParam();
  const Bytes& mp3 = BuiltInData(c.name);
  ASSERT_GT(mp3.size(), 1000u);
  const FrameHeader h = FirstFrame(mp3);
  EXPECT_EQ(h.version, c.expected.version);
  EXPECT_EQ(h.layer, c.expected.layer);
  EXPECT_EQ(h.kbps, c.expected.kbps);
  EXPECT_EQ(h.rate, c.expected.rate);
  EXPECT_EQ(h.channelMode, c.expected.channelMode);
  // Constant bit rate: the length follows from the size.
  const double seconds = static_cast<double>(mp3.size()) * 8.0 / (c.expected.kbps * 1000.0);
  // At 64 kbps, 30 s is 30 × 64000 / 8 = 240000 bytes; the 0.5 s tolerance also takes in the ID3
  // tag, which is counted in the size.
  EXPECT_NEAR(seconds, c.seconds, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Ringtones, BuiltInMp3, ::testing::ValuesIn(mp3Cases),
                         [](const ::testing::TestParamInfo<Mp3Case>& c) { return TestNameOf(c.param.name); });

}  // namespace
