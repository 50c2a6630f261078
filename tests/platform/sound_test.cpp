#include "platform/runtime/system/sound.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/loop/tick_clock.h"
#include "resources/builtin_data.h"
#include "tests/wait_until.h"

namespace fs = std::filesystem;

namespace {

// The device plays 44.1 kHz stereo 16-bit: 4 bytes a frame.
constexpr size_t kBytesPerSecond = 44100 * 4;
// What may already be on its way to the device when a sound stops: the buffer
// being mixed and the one being written.
constexpr size_t kInFlight = 3 * 2048 * 4;

// A WAV image of a sine tone: 8 kHz, mono, 16-bit.
Bytes SineWav(double seconds, double frequency) {
  const std::uint32_t frames = static_cast<std::uint32_t>(seconds * 8000);
  Bytes wav;
  auto put = [&](std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) wav.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF"), put(36 + frames * 2, 4), tag("WAVE"), tag("fmt "), put(16, 4), put(1, 2), put(1, 2);
  put(8000, 4), put(16000, 4), put(2, 2), put(16, 2), tag("data"), put(frames * 2, 4);
  for (std::uint32_t i = 0; i < frames; ++i)
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * frequency * i / 8000))), 2);
  return wav;
}

// Whether SDL2_mixer is loaded into this process (SDL itself stays: this
// program links it).
bool MixerMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libSDL2_mixer") != std::string::npos) return true;
  return false;
}

// SDL's disk driver writes what reaches the device into a file, here at about
// nine times real speed.
class DiskAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korvinta_sound_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    output_ = dir_ / "device.raw";
    CloseSoundDevice();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
  }
  void TearDown() override {
    CloseSoundDevice();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::remove_all(dir_);
  }
  size_t Written() const {
    std::error_code error;
    const auto size = fs::file_size(output_, error);
    return error ? 0 : static_cast<size_t>(size) & ~size_t{3};
  }
  // The samples of bytes [from, to) of what the device got; to <= Written().
  std::vector<std::int16_t> Samples(size_t from, size_t to) const {
    std::vector<std::int16_t> samples((to - from) / 2);
    std::ifstream in(output_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    return samples;  // little-endian host, like the device's format
  }
  bool LoudBetween(size_t from, size_t to) const {
    for (std::int16_t s : Samples(from, to))
      if (std::abs(s) > 1000) return true;
    return false;
  }
  // Waits for loud samples from byte `from` on, reading only what is new.
  bool BecomesLoud(size_t from) const {
    size_t scanned = from;
    return WaitUntil([&] {
      const size_t written = Written();
      if (written <= scanned) return false;
      const bool loud = LoudBetween(scanned, written);
      scanned = written;
      return loud;
    });
  }
  size_t WaitUntilWritten(size_t bytes) const {
    EXPECT_TRUE(WaitUntil([&] { return Written() >= bytes; }));
    return bytes;
  }
  // Stops everything and proves the device gets silence from then on.
  void ExpectStopSilences() {
    StopAllSound();
    ASSERT_TRUE(WaitUntilSoundHandled());
    const size_t from = Written() + kInFlight;
    const size_t to = WaitUntilWritten(from + kBytesPerSecond);
    size_t nonZero = 0;
    for (std::int16_t s : Samples(from, to)) nonZero += s != 0;
    EXPECT_EQ(nonZero, 0u) << "samples after the stop";
  }
  std::string WriteFile(const fs::path& name, const Bytes& data) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return (dir_ / name).string();
  }
  fs::path dir_, output_;
};

TEST_F(DiskAudioTest, WavFromMemoryReachesTheDeviceAndStopSilencesIt) {
  PlayWavData(SineWav(20, 440));
  ASSERT_TRUE(BecomesLoud(0));
  ExpectStopSilences();
}

TEST_F(DiskAudioTest, Mp3WithGbkPathReachesTheDeviceAndStopSilencesIt) {
  const fs::path utf8Name(u8"工作结束提示铃音.mp3");
  WriteFile(utf8Name, BuiltInData("DefaultWorkEndRingtone.mp3"));
  StartMp3Playback(1, dir_.string() + "/工作结束提示铃音.mp3");  // the GBK form of the name
  ASSERT_TRUE(BecomesLoud(0));
  // A WAV sound plays over the MP3 without stopping it.
  PlayWavData(SineWav(0.1, 440));
  const size_t from = Written() + kInFlight + kBytesPerSecond / 2;
  EXPECT_TRUE(LoudBetween(from, WaitUntilWritten(from + kBytesPerSecond / 2)));
  ExpectStopSilences();
}

TEST_F(DiskAudioTest, Mp3InAFolderGbkCannotHoldReachesTheDevice) {
  fs::create_directories(dir_ / reinterpret_cast<const char*>(u8"jörg 한글"));
  WriteFile(fs::path(reinterpret_cast<const char*>(u8"jörg 한글")) / "ring.mp3",
            BuiltInData("DefaultWorkEndRingtone.mp3"));
  StartMp3Playback(1, dir_.string() + "/jörg 한글/ring.mp3");  // the program's (GB18030) form
  ASSERT_TRUE(BecomesLoud(0));
  ExpectStopSilences();
}

TEST_F(DiskAudioTest, Mp3PlaysCountTimesInARow) {
  const std::string path = WriteFile("rest.mp3", BuiltInData("DefaultRestEndRingtone.mp3"));
  StartMp3Playback(2, path);
  // Twice about six seconds, then silence; measured in samples, not time.
  const auto samples = Samples(0, WaitUntilWritten(15 * kBytesPerSecond));
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > 300) {
      first = std::min(first, i);
      last = i;
    }
  }
  const double seconds = static_cast<double>(last - first) / (44100 * 2);
  EXPECT_GT(seconds, 9.0);
  EXPECT_LT(seconds, 12.5);
  // A new MP3 stops the one playing; an unplayable one leaves silence.
  StartMp3Playback(1, dir_.string() + "/missing.mp3");
  const size_t from = Written() + kInFlight;
  EXPECT_FALSE(LoudBetween(from, WaitUntilWritten(from + kBytesPerSecond)));
}

TEST_F(DiskAudioTest, FilesThatAreNotMp3PlayNothing) {
  const std::string wavAsMp3 = WriteFile("sine.mp3", SineWav(5, 440));
  const std::string text = WriteFile("text.mp3", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  const std::string empty = WriteFile("empty.mp3", Bytes{});
  fs::create_directories(dir_ / "folder.mp3");
  PlayWavData(Bytes{'R', 'I', 'F', 'F', 0, 0});  // broken WAV data; opens the device
  PlayWavData(Bytes{});
  for (const std::string& path :
       {wavAsMp3, text, empty, (dir_ / "folder.mp3").string(), (dir_ / "missing.mp3").string(), std::string()})
    StartMp3Playback(1, path);
  EXPECT_FALSE(LoudBetween(0, WaitUntilWritten(kBytesPerSecond)));
}

TEST_F(DiskAudioTest, DeviceClosesWhenIdleAndTheNextSoundOpensIt) {
  std::atomic<std::uint32_t> now{1000};
  SetTickClock([&] { return now.load(); });
  PlayWavData(SineWav(0.1, 440));
  ASSERT_TRUE(BecomesLoud(0));
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_TRUE(MixerMapped());
  // Time moves on only by the fake clock; the device closes once it is silent.
  EXPECT_TRUE(WaitUntil([&] {
    now += 1000;
    return SDL_WasInit(SDL_INIT_AUDIO) == 0;
  }));
  // The mixer is unloaded right after SDL is shut down.
  EXPECT_TRUE(WaitUntil([] { return !MixerMapped(); }));
  fs::remove(output_);
  PlayWavData(SineWav(20, 440));
  EXPECT_TRUE(BecomesLoud(0));
  ExpectStopSilences();
  SetTickClock({});
}

// The mixer and the libraries under it are there only while the device is
// open; a device opened again after a close plays as the first one did.
TEST_F(DiskAudioTest, MixerIsLoadedOnlyWhileTheDeviceIsOpen) {
  EXPECT_FALSE(MixerMapped());
  const std::string mp3 = WriteFile("work.mp3", BuiltInData("DefaultWorkEndRingtone.mp3"));
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(output_);
    if (round % 2 == 0)
      PlayWavData(SineWav(20, 440));
    else
      StartMp3Playback(1, mp3);
    ASSERT_TRUE(BecomesLoud(0));
    EXPECT_TRUE(MixerMapped());
    CloseSoundDevice();
    EXPECT_FALSE(MixerMapped());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
  }
}

// The process ends with a sound playing: the device closes and the mixer is
// unloaded at exit without a fault, after the handlers its libraries left.
TEST_F(DiskAudioTest, ExitWhileASoundPlaysEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child runs this test alone
  EXPECT_EXIT(
      {
        PlayWavData(SineWav(20, 440));
        const bool playing = BecomesLoud(0) && MixerMapped();
        fs::remove_all(dir_);
        std::exit(playing ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A mixer library that is missing, or one without the mixer's functions, is
// no audio device: every call is silent and nothing of SDL starts; the next
// sound with the library at hand plays.
class MissingMixerTest : public DiskAudioTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void TearDown() override {
    SetMixerLibrary("");
    DiskAudioTest::TearDown();
  }
};

TEST_P(MissingMixerTest, PlaysNothingAndTheNextSoundTriesAgain) {
  SetMixerLibrary(GetParam());
  PlayWavData(SineWav(0.1, 440));
  StartMp3Playback(1, WriteFile("work.mp3", BuiltInData("DefaultWorkEndRingtone.mp3")));
  StopAllSound();
  CloseSoundDevice();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
  EXPECT_FALSE(MixerMapped());
  EXPECT_FALSE(fs::exists(output_));
  SetMixerLibrary("");
  PlayWavData(SineWav(20, 440));
  EXPECT_TRUE(BecomesLoud(0));
  ExpectStopSilences();
}

INSTANTIATE_TEST_SUITE_P(Libraries, MissingMixerTest,
                         ::testing::Values("libkorvinta-no-such-mixer.so.0", "libSDL2-2.0.so.0"),
                         [](const ::testing::TestParamInfo<const char*>& caseInfo) {
                           return caseInfo.index == 0 ? std::string("Missing") : std::string("WithoutMixerFunctions");
                         });

// The audio server may come up only after the program: a device that cannot be
// opened is tried again, but only by a sound asked for a minute after the
// failure (each failed opening costs memory in the ALSA back end).
TEST_F(DiskAudioTest, AFailedOpenIsTriedAgainByASoundAMinuteLater) {
  std::atomic<std::uint32_t> now{1000};
  SetTickClock([&] { return now.load(); });
  setenv("SDL_DISKAUDIOFILE", (dir_ / "missing" / "device.raw").c_str(), 1);  // cannot be opened
  PlayWavData(SineWav(0.1, 440));
  ASSERT_TRUE(WaitUntilSoundHandled());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
  const std::string mp3 = WriteFile("work.mp3", BuiltInData("DefaultWorkEndRingtone.mp3"));
  now += 59000;
  StartMp3Playback(1, mp3);  // too soon: the device is not tried
  ASSERT_TRUE(WaitUntilSoundHandled());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_FALSE(fs::exists(output_));
  now += 1000;
  StartMp3Playback(1, mp3);
  ASSERT_TRUE(BecomesLoud(0));
  ExpectStopSilences();
  SetTickClock({});
}

// Every call returns, opens no device and leaves no audio running; the sounds
// are playable ones, so only the missing device keeps them silent.
TEST_F(DiskAudioTest, WithoutADeviceEverythingIsSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  PlayWavData(SineWav(0.1, 440));
  ASSERT_TRUE(WaitUntilSoundHandled());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  StartMp3Playback(1, WriteFile("work.mp3", BuiltInData("DefaultWorkEndRingtone.mp3")));
  ASSERT_TRUE(WaitUntilSoundHandled());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  StopAllSound();
  EXPECT_TRUE(CloseSoundDevice());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_FALSE(fs::exists(output_));
  // The same calls with a device reach it: the driver alone made the silence.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  PlayWavData(SineWav(0.1, 440));
  EXPECT_TRUE(BecomesLoud(0));
  ExpectStopSilences();
}

// Sounds and stops from many threads at once leave the device working: a
// sound after them reaches it and a stop still silences it. (Which call of
// the storm comes last is the scheduler's choice, and a stop drops every
// sound asked before it, so the storm's own sounds may all be dropped.)
TEST_F(DiskAudioTest, CallsFromManyThreadsAtOnce) {
  const Bytes wav = SineWav(0.05, 880);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        PlayWavData(wav);
        if ((i + t) % 7 == 0) StopAllSound();
      }
    });
  for (auto& thread : threads) thread.join();
  PlayWavData(wav);
  ASSERT_TRUE(WaitUntilSoundHandled());
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_TRUE(BecomesLoud(0));
  ExpectStopSilences();
}

// A device that does not answer: SDL's disk driver opening a FIFO that nobody
// reads blocks, as a stopped audio server does, until a reader comes.
class HungDeviceTest : public DiskAudioTest {
 protected:
  void SetUp() override {
    DiskAudioTest::SetUp();
    signal(SIGPIPE, SIG_IGN);  // the reader goes away before the device closes
    fifo_ = dir_ / "device.fifo";
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    setenv("SDL_DISKAUDIOFILE", fifo_.c_str(), 1);
  }
  void TearDown() override {
    SetTickClock({});
    Drain();  // lets a thread still held by the device go on
    DiskAudioTest::TearDown();
    draining_ = false;
    if (drainer_.joinable()) drainer_.join();
    if (reader_ >= 0) close(reader_);
  }
  // The device answers: its file opens. Reads see no data (end of file) until
  // the device has opened it.
  void Answer() {
    if (reader_ < 0) reader_ = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    fcntl(reader_, F_SETFL, 0);
  }
  // The device answers and whatever it plays from now on is read, so its
  // writes never block.
  void Drain() {
    Answer();
    if (drainer_.joinable()) return;
    draining_ = true;
    drainer_ = std::thread([this] {
      char buffer[65536];
      while (draining_)
        if (read(reader_, buffer, sizeof buffer) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  std::atomic<bool> draining_{false};
  std::thread drainer_;
  // Whether the first `bytes` the device is given hold a loud sample.
  bool LoudFirst(size_t bytes) {
    std::vector<std::int16_t> samples(bytes / 2);
    size_t got = 0;
    char* into = reinterpret_cast<char*>(samples.data());
    EXPECT_TRUE(WaitUntil([&] {
      const ssize_t n = read(reader_, into + got, bytes - got);
      if (n > 0) got += static_cast<size_t>(n);
      return got == bytes;
    }));
    for (std::int16_t s : samples)
      if (std::abs(s) > 1000) return true;
    return false;
  }
  fs::path fifo_;
  int reader_ = -1;
};

// Every call returns while the device has not answered, and a close waits only
// a bounded time for it.
TEST_F(HungDeviceTest, CallsReturnWhileTheDeviceDoesNotAnswer) {
  PlayWavData(SineWav(20, 440));
  StartMp3Playback(1, WriteFile("work.mp3", BuiltInData("DefaultWorkEndRingtone.mp3")));
  StopAllSound();
  PlayWavData(SineWav(20, 440));
  EXPECT_FALSE(WaitUntilSoundHandled());
  EXPECT_FALSE(CloseSoundDevice());
  // Once the device answers, the thread takes requests again.
  Drain();
  EXPECT_TRUE(WaitUntil([] { return WaitUntilSoundHandled(); }));
  EXPECT_TRUE(CloseSoundDevice());
}

// What reaches a device that answers late: a sound asked for just before it
// answers plays; one stopped while it waited, or one that waited too long,
// is dropped.
struct LateAnswerCase {
  const char* name;
  bool stopWhileWaiting;
  std::uint32_t waitedMs;  // between the ringtone and the answer
  bool heard;
};

class LateAnswerTest : public HungDeviceTest, public ::testing::WithParamInterface<LateAnswerCase> {};

TEST_P(LateAnswerTest, RingtoneAskedBeforeTheDeviceAnswers) {
  std::atomic<std::uint32_t> now{1000};
  SetTickClock([&] { return now.load(); });
  StartMp3Playback(1, WriteFile("work.mp3", BuiltInData("DefaultWorkEndRingtone.mp3")));
  ASSERT_FALSE(WaitUntilSoundHandled());  // held in the device's opening
  if (GetParam().stopWhileWaiting) StopAllSound();
  now += GetParam().waitedMs;
  Answer();
  EXPECT_EQ(LoudFirst(3 * kBytesPerSecond), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(Cases, LateAnswerTest,
                         ::testing::Values(LateAnswerCase{"AnsweredSoonPlays", false, 1000, true},
                                           LateAnswerCase{"StoppedWhileWaitingIsDropped", true, 1000, false},
                                           LateAnswerCase{"AnsweredLateIsDropped", false, 60000, false}),
                         [](const ::testing::TestParamInfo<LateAnswerCase>& caseInfo) {
                           return std::string(caseInfo.param.name);
                         });

// The process ends while the device hangs: the exit does not wait for it, and
// says so.
TEST_F(HungDeviceTest, ExitDoesNotWaitForADeviceThatDoesNotAnswer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PlayWavData(SineWav(20, 440));
        const bool held = !WaitUntilSoundHandled();  // the thread is in the device
        std::exit(held ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "audio device does not answer");
}

// The sound libraries keep their own messages off the terminal: ALSA's when
// it finds no device, mpg123's for a damaged MP3.
TEST_F(DiskAudioTest, SoundLibrariesWriteNothingToTheTerminal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Bytes damaged = BuiltInData("DefaultWorkEndRingtone.mp3");
  for (size_t at = 20000; at < 60000; at += 997) damaged[at] ^= 0xA5;  // broken frames and headers
  const std::string mp3 = WriteFile("damaged.mp3", damaged);
  const std::string emptyAlsa = WriteFile("alsa.conf", Bytes{});
  EXPECT_EXIT(
      {
        // Disk: the damaged file plays to its end; the writes are SDL's
        // note about its disk driver.
        StartMp3Playback(1, mp3);
        const bool played = BecomesLoud(0) && WaitUntil([&] { return Written() > 32 * kBytesPerSecond; });
        CloseSoundDevice();
        // ALSA with an empty configuration: no device at all.
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("ALSA_CONFIG_PATH", emptyAlsa.c_str(), 1);
        PlayWavData(SineWav(0.1, 440));
        const bool answered = WaitUntilSoundHandled();
        std::exit(played && answered ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), ::testing::Not(::testing::ContainsRegex("ALSA|[Hh]eader|Xing|mpg123|MPEG")));
}

TEST(Sound, RecorderSeesEveryRequestInsteadOfTheDevice) {
  std::vector<SoundRequest> seen;
  SetSoundRecorder([&](const SoundRequest& request) { seen.push_back(request); });
  const Bytes& chime = BuiltInData("PhaseStartSound.wav");
  PlayWavData(chime);
  StartMp3Playback(5, "/somewhere/休息结束提示铃音.mp3");
  StopAllSound();
  SetSoundRecorder(nullptr);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].kind, SoundRequest::Wav);
  EXPECT_EQ(seen[0].wavData, chime);
  EXPECT_EQ(seen[1].kind, SoundRequest::Mp3);
  EXPECT_EQ(seen[1].mp3Path, "/somewhere/休息结束提示铃音.mp3");
  EXPECT_EQ(seen[1].count, 5);
  EXPECT_EQ(seen[2].kind, SoundRequest::StopAll);
}

}  // namespace
