// Pictures: PNG through libpng, ICO images (DIB of several depths, or PNG
// inside), and icon handles.
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include "platform/runtime/windows/native_icon.h"
#include "platform/runtime/windows/native_icon_qt.h"
#include "platform/runtime/windows/picture.h"
#include "resources/builtin_data.h"
#include "tests/platform/window_test_support.h"

namespace {

Bytes PngOf(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return Bytes(data.begin(), data.end());
}

// A 2x2 ICO whose one image is an 8-bit DIB: palette 0 red, 1 blue; the
// mask makes the bottom-right pixel clear.
Bytes PalettedIco() {
  Bytes dib(40, 0);
  dib[0] = 40;
  dib[4] = 2;
  dib[8] = 4;
  dib[12] = 1;
  dib[14] = 8;
  dib[32] = 2;                                          // colours used
  dib.insert(dib.end(), {0, 0, 255, 0, 255, 0, 0, 0});  // palette BGRx: red, blue
  // Rows bottom-up, 4 bytes each: bottom row blue red, top row red blue.
  dib.insert(dib.end(), {1, 0, 0, 0, 0, 1, 0, 0});
  // AND mask rows bottom-up: bottom row clears x=1.
  dib.insert(dib.end(), {0x40, 0, 0, 0, 0x00, 0, 0, 0});
  Bytes ico = {0, 0, 1, 0, 1, 0, 2, 2, 2, 0, 1, 0, 8, 0};
  const auto size = static_cast<std::uint32_t>(dib.size());
  for (int i = 0; i < 4; ++i) ico.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  ico.insert(ico.end(), {22, 0, 0, 0});
  ico.insert(ico.end(), dib.begin(), dib.end());
  return ico;
}

// The largest image of ICO bytes as Qt's own ICO reader (the qico plugin) sees it.
QImage QtIcoImage(const Bytes& bytes) {
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  QImage best;
  for (int i = 0; i < reader.imageCount(); ++i) {
    if (!reader.jumpToImage(i)) break;
    const QImage image = reader.read();
    if (image.width() * image.height() > best.width() * best.height()) best = image;
  }
  return best;
}

}  // namespace

TEST(WindowPictureTest, DecodesPngIcoAndRefusesOtherBytes) {
  QImage source(3, 2, QImage::Format_ARGB32);
  source.fill(qRgba(10, 20, 30, 255));
  source.setPixel(2, 1, qRgba(200, 100, 50, 128));
  QImage png = DecodePicture(PngOf(source));
  ASSERT_EQ(png.size(), QSize(3, 2));
  EXPECT_EQ(png.pixel(0, 0), qRgba(10, 20, 30, 255));
  EXPECT_EQ(qAlpha(png.pixel(2, 1)), 128);

  QImage ico = DecodePicture(PalettedIco());
  ASSERT_EQ(ico.size(), QSize(2, 2));
  EXPECT_EQ(ico.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(ico.pixel(1, 0), qRgb(0, 0, 255));
  EXPECT_EQ(ico.pixel(0, 1), qRgb(0, 0, 255));
  EXPECT_EQ(qAlpha(ico.pixel(1, 1)), 0);

  QImage small = DecodePicture(window_test::SmallIco());
  ASSERT_EQ(small.size(), QSize(16, 16));
  EXPECT_EQ(small.pixel(3, 3), qRgba(255, 0, 0, 255));

  for (const Bytes& bad :
       {Bytes{}, Bytes{1, 2, 3}, Bytes{0, 0, 1, 0, 1, 0}, Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0}})
    EXPECT_TRUE(DecodePicture(bad).isNull());
}

TEST(WindowPictureTest, IconHandlesFromIcoImagesAndPng) {
  const Bytes ico = window_test::SmallIco();
  // The image an ICONDIRENTRY points at, as the tray code hands it over.
  HICON fromDib = CreateIconFromResource(ico.data() + 22, static_cast<DWORD>(ico.size() - 22), 1, 0x30000);
  ASSERT_NE(fromDib, nullptr);
  EXPECT_EQ(ImageOfIcon(fromDib).size(), QSize(16, 16));
  QImage source(4, 4, QImage::Format_ARGB32);
  source.fill(Qt::green);
  const Bytes png = PngOf(source);
  HICON fromPng = CreateIconFromResource(png.data(), static_cast<DWORD>(png.size()), 1, 0x30000);
  ASSERT_NE(fromPng, nullptr);
  EXPECT_EQ(ImageOfIcon(fromPng).pixel(0, 0), QColor(Qt::green).rgba());
  EXPECT_EQ(CreateIconFromResource(ico.data(), 10, 1, 0x30000), nullptr);
  EXPECT_EQ(CreateIconFromResource(nullptr, 0, 1, 0x30000), nullptr);
  EXPECT_TRUE(ImageOfIcon(nullptr).isNull());
}

// Our decoder against Qt's ICO reader on every ICO the program and its tests
// use. Qt hands back premultiplied pixels, which lose the colour of
// translucent pixels that ours keeps, so both are compared premultiplied, as
// they are drawn.
TEST(WindowPictureTest, IcoImagesMatchQtsIcoReader) {
  EnsureUiApplication();
  ASSERT_TRUE(QImageReader::supportedImageFormats().contains("ico"));
  QImage confirm = DecodePicture(BuiltInData("ConfirmBoxPicture.png"));
  ASSERT_FALSE(confirm.isNull());
  const Bytes pngInside = PngOf(confirm);
  Bytes pngIco = {0, 0, 1, 0, 1, 0, 41, 40, 0, 0, 1, 0, 32, 0};
  for (int i = 0; i < 4; ++i) pngIco.push_back(static_cast<std::uint8_t>(pngInside.size() >> (8 * i)));
  pngIco.insert(pngIco.end(), {22, 0, 0, 0});
  pngIco.insert(pngIco.end(), pngInside.begin(), pngInside.end());
  std::vector<std::pair<std::string, Bytes>> icos = {
      {"small 32-bit", window_test::SmallIco()}, {"paletted", PalettedIco()}, {"PNG inside", pngIco}};
  for (const std::string& name : BuiltInDataNames())
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ico") == 0) icos.emplace_back(name, BuiltInData(name));
  ASSERT_GE(icos.size(), 5u);  // WindowIcon.ico and HomePageIcon.ico among them
  for (const auto& [name, bytes] : icos) {
    const QImage ours = DecodePicture(bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage qt = QtIcoImage(bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(ours.isNull()) << name;
    ASSERT_EQ(ours.size(), qt.size()) << name;
    for (int y = 0; y < ours.height(); ++y)
      for (int x = 0; x < ours.width(); ++x)
        ASSERT_EQ(ours.pixel(x, y), qt.pixel(x, y)) << name << " at " << x << "," << y;
  }
}
