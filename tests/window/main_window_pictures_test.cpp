// The built-in pictures have the formats and pixel sizes the main window and
// its neighbours rely on (their contents are our own).
#include <gtest/gtest.h>

#include <cstdint>

#include "resources/builtin_data.h"

namespace {

std::uint32_t BigEndian32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// PNG: the signature, then IHDR with width, height, bit depth and colour type
// (3 palette, 6 RGBA).
struct PngCase {
  const char* name;
  std::uint32_t width, height;
  int bitDepth, colourType;
};
const PngCase pngCases[] = {
    {"LightBlueSkin.png", 233, 100, 8, 3},     {"BrightPurpleSkin.png", 233, 100, 8, 3},
    {"ReadyForWorkPicture.png", 39, 39, 8, 6}, {"WorkingPicture.png", 39, 39, 8, 6},
    {"ReadyForRestPicture.png", 39, 39, 8, 6}, {"RestingPicture.png", 40, 40, 8, 6},
    {"ConfirmBoxPicture.png", 41, 40, 8, 6},   {"LightBlueBoxColour.png", 1, 1, 1, 3},
    {"BrightPurpleBoxColour.png", 1, 1, 1, 3}, {"TencentWeiboIcon.png", 32, 32, 8, 6},
    {"SinaWeiboIcon.png", 32, 32, 8, 6},       {"QzoneIcon.png", 32, 32, 8, 6},
    {"DoubanIcon.png", 32, 32, 8, 6},          {"SettingsPanelIcon.png", 38, 40, 8, 6},
};

// A file name as a test name: its dot an underscore.
template <typename Case>
std::string FileTestName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == '.') c = '_';
  return name;
}

class MainWindowPng : public ::testing::TestWithParam<PngCase> {};

TEST_P(MainWindowPng, PngsHaveTheirSizesAndFormats) {
  const PngCase& c = GetParam();
  const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const Bytes& png = BuiltInData(c.name);
  ASSERT_GE(png.size(), 33u) << c.name;
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), signature) << c.name;
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR") << c.name;
  EXPECT_EQ(BigEndian32(png, 16), c.width) << c.name;
  EXPECT_EQ(BigEndian32(png, 20), c.height) << c.name;
  EXPECT_EQ(png[24], c.bitDepth) << c.name;
  EXPECT_EQ(png[25], c.colourType) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, MainWindowPng, ::testing::ValuesIn(pngCases), FileTestName<PngCase>);

// The swatches' one palette entry (PLTE right after IHDR) is their colour.
struct SwatchCase {
  const char* name;
  Bytes rgb;
};
const SwatchCase swatchCases[] = {{"LightBlueBoxColour.png", {0xE7, 0xF3, 0xF0}},
                                  {"BrightPurpleBoxColour.png", {0xED, 0xED, 0xF6}}};

class MainWindowSwatch : public ::testing::TestWithParam<SwatchCase> {};

TEST_P(MainWindowSwatch, SwatchesHoldTheirColour) {
  const SwatchCase& c = GetParam();
  const Bytes& png = BuiltInData(c.name);
  ASSERT_GE(png.size(), 44u) << c.name;
  EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "PLTE") << c.name;
  EXPECT_EQ(Bytes(png.begin() + 41, png.begin() + 44), c.rgb) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Swatches, MainWindowSwatch, ::testing::ValuesIn(swatchCases), FileTestName<SwatchCase>);

// ICO: one image of the given size (bWidth, bHeight in its directory entry),
// in the file sizes of a 32-bit image with its mask.
struct IcoCase {
  const char* name;
  int size;
  std::size_t bytes;
};
const IcoCase icoCases[] = {{"HomePageIcon.ico", 32, 4286}, {"WindowIcon.ico", 16, 1150}};

class MainWindowIco : public ::testing::TestWithParam<IcoCase> {};

TEST_P(MainWindowIco, IconsAreSingleImageIcos) {
  const IcoCase& c = GetParam();
  const Bytes& ico = BuiltInData(c.name);
  ASSERT_EQ(ico.size(), c.bytes) << c.name;
  EXPECT_EQ(Bytes(ico.begin(), ico.begin() + 6), (Bytes{0, 0, 1, 0, 1, 0})) << c.name;
  EXPECT_EQ(ico[6], c.size) << c.name;
  EXPECT_EQ(ico[7], c.size) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Icons, MainWindowIco, ::testing::ValuesIn(icoCases), FileTestName<IcoCase>);

TEST(MainWindowPictures, UnknownNameGivesNoBytes) { EXPECT_TRUE(BuiltInData("NoSuchPicture.png").empty()); }

}  // namespace
