#include <cmath>

#include "platform/runtime/files/registry.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/text/conversions.h"
#include "store_fixture.h"

namespace {

TEST_F(StoreTest, TypedWritersStoreTheirTextForms) {
  double day = static_cast<double>(DaysFromCivil(2014, 10, 7));
  struct Case {
    const char* name;
    bool (*write)(ConfigModule&, double);
    double value;
    std::string stored;
    bool isDate = false;
  } cases[] = {
      {"52", [](ConfigModule& s, double v) { return s.WriteNumber("k", v); }, 52, "52"},
      {"-2.5", [](ConfigModule& s, double v) { return s.WriteNumber("k", v); }, -2.5, "-2.5"},
      {"0.1+0.2", [](ConfigModule& s, double v) { return s.WriteNumber("k", v); }, 0.1 + 0.2, "0.3"},
      {"2/3", [](ConfigModule& s, double v) { return s.WriteNumber("k", v); }, 2.0 / 3, "0.6666666666667"},
      {"true", [](ConfigModule& s, double v) { return s.WriteBool("k", v != 0); }, 1, "真"},
      {"false", [](ConfigModule& s, double v) { return s.WriteBool("k", v != 0); }, 0, "假"},
      {"date", [](ConfigModule& s, double v) { return s.WriteDateTime("k", v); }, day, "2014年10月7日", true},
      {"noon", [](ConfigModule& s, double v) { return s.WriteDateTime("k", v); }, day + 0.5, "2014年10月7日12时", true},
      {"half past", [](ConfigModule& s, double v) { return s.WriteDateTime("k", v); }, day + 1800.0 / 86400,
       "2014年10月7日0时30分", true},
      {"seconds", [](ConfigModule& s, double v) { return s.WriteDateTime("k", v); }, day + 5.0 / 86400,
       "2014年10月7日0时0分5秒", true},
      // 1899-12-30 23:59:59.9999: the second rounds up to the next midnight.
      {"before the epoch, rounded up", [](ConfigModule& s, double v) { return s.WriteDateTime("k", v); }, -0.999999999,
       "1899年12月31日"},
  };
  for (const Case& c : cases) {
    TestStore store;
    OpenWith(store, "");
    store.SetSection("s");
    EXPECT_TRUE(c.write(store, c.value)) << c.name;
    EXPECT_EQ(store.Content(), "[s]\r\nk=" + c.stored) << c.name;
    ExpectMirror(store);
    if (c.isDate) {
      EXPECT_NEAR(store.ReadDateTime("k"), c.value, 0.5 / 86400) << c.name;
    }
  }
}

TEST_F(StoreTest, TextKeepsLineBreaksAsMarkers) {
  struct Case {
    std::string written, stored, read;
  } cases[] = {
      {"a\r\nb", "a┊*┊b", "a\r\nb"},
      {"a┊*┊b", "a┊*┊b", "a\r\nb"},  // a marker in the text reads back as CR LF
      {"a\rb", "a\rb", "a\rb"},      // a lone CR is a byte
      {"", "", ""},
  };
  for (const Case& c : cases) {
    TestStore store;
    OpenWith(store, "");
    store.SetSection("s");
    EXPECT_TRUE(store.WriteText("k", c.written));
    EXPECT_EQ(store.Content(), "[s]\r\nk=" + c.stored);
    EXPECT_EQ(store.ReadText("k", "x"), c.read);
  }
}

// A text ends at its first zero byte: stored, the byte would end the
// content's text there, and every line after it with it.
TEST_F(StoreTest, TextEndsAtItsFirstZeroByte) {
  TestStore store;
  OpenWith(store, "[s]\r\nk=old\r\nafter=1");
  store.SetSection("s");
  EXPECT_TRUE(store.WriteText("k", Raw("a\0b")));
  EXPECT_EQ(store.ReadText("k"), "a");
  EXPECT_EQ(store.GetAllText(), "[s]\r\nk=a\r\nafter=1");
  EXPECT_EQ(Disk(), "[s]\r\nk=a\r\nafter=1");
  EXPECT_EQ(store.WriteKey("s", Raw("k2\0x"), Raw("v\0w")), ConfigResult::Done);
  EXPECT_EQ(store.GetAllText(), "[s]\r\nk2=v\r\nk=a\r\nafter=1");
  store.SetAllText(Raw("[t]\0rest"));
  EXPECT_EQ(Disk(), "[t]");
}

// A lone LF ends a line, so a text holding one (a file name may) cannot be a
// key line's value: written, it would read back cut and could add lines of
// its own. It is refused and the stored value stays.
TEST_F(StoreTest, TextWithALoneLineFeedIsRefused) {
  TestStore store;
  OpenWith(store, "[s]\r\nk=old");
  store.SetSection("s");
  for (const char* text : {"a\nb", "/music/x\n[s]\r\nk=1.mp3", "\n"}) {
    EXPECT_FALSE(store.WriteText("k", text));
    EXPECT_EQ(Disk(), "[s]\r\nk=old");
    EXPECT_EQ(store.ReadText("k"), "old");
  }
}

TEST_F(StoreTest, TypedReadersConvertStoredTextOrDefault) {
  TestStore store;
  OpenWith(store, "[s]\r\nempty=\r\nwide=５２\r\nlead=12abc\r\none=1\r\nzero=0\r\nword=true\r\nabc=abc");
  store.SetSection("s");
  struct Case {
    const char* key;
    double number;     // ReadNumber(key, 17)
    bool boolean;      // ReadBool(key, true)
    bool unlessFalse;  // ReadBoolUnlessFalse(key, false)
  } cases[] = {
      {"missing", 17, true, false}, {"empty", 0, false, true}, {"wide", 52, false, true}, {"lead", 12, false, true},
      {"one", 1, false, true},      {"zero", 0, false, true},  {"word", 0, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store.ReadNumber(c.key, 17), c.number) << c.key;
    EXPECT_EQ(store.ReadBool(c.key, true), c.boolean) << c.key;
    EXPECT_EQ(store.ReadBoolUnlessFalse(c.key, false), c.unlessFalse) << c.key;
  }
  EXPECT_EQ(store.ReadNumber("missing", 2.0 / 3), 0.6666666666667);  // through its stored text
  EXPECT_EQ(store.ReadText("missing", "a\r\nb"), "a\r\nb");
  EXPECT_EQ(store.ReadText("empty", "d"), "");
  EXPECT_EQ(store.ReadDateTime("abc", 5), kEarliestDate);
  EXPECT_EQ(store.ReadDateTime("empty", 5), kEarliestDate);
  EXPECT_EQ(store.ReadDateTime("missing", 5.25), 5.25);
  EXPECT_EQ(store.ReadDateTime("missing"), 0);
  EXPECT_EQ(store.Content(), "[s]\r\nempty=\r\nwide=５２\r\nlead=12abc\r\none=1\r\nzero=0\r\nword=true\r\nabc=abc");
}

TEST_F(StoreTest, AWriterDuringADrainReportsFalseAndIsCarriedOut) {
  TestStore store;
  OpenWith(store, "");
  store.SetSection("s");
  bool inner = true;
  PostToUiThread([&] { inner = store.WriteBool("b", true); });
  EXPECT_TRUE(store.WriteNumber("a", 1));
  EXPECT_FALSE(inner);
  EXPECT_EQ(store.Content(), "[s]\r\nb=真\r\na=1");
  ExpectMirror(store);
}

TEST_F(StoreTest, FileNamesSplitAtEitherSeparator) {
  struct Case {
    const char* path;
    const char* base;
    const char* directory;
  } cases[] = {
      {"D:\\Tools\\Korvinta.ini", "Korvinta", "D:\\Tools"},
      {"/opt/k/Korvinta.ini", "Korvinta", "/opt/k"},
      {"a.b.c", "a.b", ""},
      {"D:\\x.y\\readme", "readme", "D:\\x.y"},
      {"D:\\Korvinta.ini", "Korvinta", "D:"},
      {"", "", ""},
      // GB18030's four-byte characters (second and fourth bytes digits) stay whole.
      {"/home/jörg/Straße.ini", "Straße", "/home/jörg"},
      {"D:\\mañana\\한글.x", "한글", "D:\\mañana"},
      {"/tmp/😀/中文", "中文", "/tmp/😀"},
      // A GBK character whose second byte is "\" (運 is DF 5C) is no separator.
      {"/home/u/運.ini", "運", "/home/u"},
      {"運.ini", "運", ""},
      {"D:\\誠\\錦", "錦", "D:\\誠"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileBaseName(c.path), c.base) << c.path;
    EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
  }
}

class RegistryStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    SetRegistryFileLocation(dir_ + "/registry");
  }
  void TearDown() override {
    SetRegistryFileLocation("");
    StoreTest::TearDown();
  }
};

TEST_F(RegistryStoreTest, ValuesGoUnderTheFileBaseNameAndSection) {
  TestStore store;
  EXPECT_TRUE(store.SetFile(Path("Korvinta.ini"), RegistryStorage));
  EXPECT_FALSE(std::filesystem::exists(Path("Korvinta.ini")));
  store.SetSection("基本设置");
  EXPECT_EQ(store.registryKeyPrefix, "Brivane软件\\Korvinta\\基本设置\\");
  EXPECT_TRUE(store.WriteText("工作时间", "a\r\nb"));
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\Korvinta\\基本设置\\工作时间"), "a┊*┊b");
  EXPECT_EQ(store.ReadText("工作时间"), "a\r\nb");
  EXPECT_TRUE(store.WriteText("a\\b", "v"));  // splits at the key's "\"
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\Korvinta\\基本设置\\a\\b", "none"), "v");
  EXPECT_EQ(store.ReadText("nothing", "dflt"), "dflt");
  EXPECT_TRUE(store.WriteNumber("n", 52));
  EXPECT_EQ(store.ReadNumber("n"), 52);
  EXPECT_EQ(store.Content(), "");  // nothing reaches the INI text
  // SetFile does not rebuild the prefix; SetSection does.
  store.SetFile(Path("Other.ini"), RegistryStorage);
  EXPECT_EQ(store.registryKeyPrefix, "Brivane软件\\Korvinta\\基本设置\\");
  store.SetSection("s");
  EXPECT_EQ(store.registryKeyPrefix, "Brivane软件\\Other\\s\\");
  TestStore loose;
  loose.SetSection("s");
  EXPECT_EQ(loose.registryKeyPrefix, "Brivane软件\\\\s\\");
}

TEST_F(RegistryStoreTest, NamesCompareWithoutRegardToAsciiCase) {
  TestStore store;
  store.SetFile(Path("Korvinta.ini"), RegistryStorage);
  store.SetSection("Sect");
  ASSERT_TRUE(store.WriteText("Key", "v"));
  store.SetSection("sect");
  EXPECT_EQ(store.ReadText("KEY", "dflt"), "v");
  store.SetFile(Path("KORVINTA.INI"), RegistryStorage);
  store.SetSection("SECT");
  EXPECT_EQ(store.ReadText("key", "dflt"), "v");
}

// "運" is DF 5C: the file's base name keeps it whole in the values' key.
TEST_F(RegistryStoreTest, AFileNameEndingInABackslashByteKeepsItsBaseName) {
  TestStore store;
  store.SetFile(Path("運.ini"), RegistryStorage);
  store.SetSection("s");
  EXPECT_EQ(store.registryKeyPrefix, "Brivane软件\\運\\s\\");
  ASSERT_TRUE(store.WriteText("k", "v"));
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\運\\s\\k"), "v");
  TestStore other;
  other.SetFile(Path("錦.ini"), RegistryStorage);
  other.SetSection("s");
  EXPECT_EQ(other.ReadText("k", "dflt"), "dflt");  // another file's values are its own
}

TEST_F(StoreTest, ByteValuesAreFilesInTheInibinFolder) {
  TestStore store;
  OpenWith(store, "");
  store.SetSection("基本设置");
  const Bytes value = {0, 1, 2, 0xFF};
  EXPECT_EQ(store.ReadBytes("列表", {9}), Bytes{9});
  EXPECT_TRUE(store.WriteBytes("列表", value));
  EXPECT_EQ(ReadWholeFile(Path("inibin/基本设置-列表.ibn")), value);
  EXPECT_EQ(store.ReadBytes("列表"), value);
  EXPECT_TRUE(store.WriteBytes("列表", {}));  // a zero-length file reads as the default
  Bytes left{1};
  EXPECT_TRUE(ReadWholeFileChecked(Path("inibin/基本设置-列表.ibn"), left));
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(store.ReadBytes("列表", {7}), Bytes{7});
  EXPECT_EQ(store.Content(), "");
  ExpectMirror(store);
}

// A folder whose name GBK cannot hold: the store's file and its byte values
// are made and found there.
TEST_F(StoreTest, FileAndByteValuesInAFolderGbkCannotHold) {
  const std::filesystem::path native = std::filesystem::path(dir_) / reinterpret_cast<const char*>(u8"jörg 한글");
  std::filesystem::create_directory(native);
  const std::string folder = TextFromNativeFileName(dir_) + "/jörg 한글";
  {
    TestStore store;
    ASSERT_TRUE(store.SetFile(folder + "/Korvinta.ini"));
    EXPECT_EQ(store.GetFilePath(), folder + "/Korvinta.ini");
    store.SetSection("基本设置");
    EXPECT_TRUE(store.WriteText("工作时间", "45"));
    EXPECT_TRUE(store.WriteBytes("列表", {1, 2}));
    ExpectMirror(store);
  }
  std::ifstream in(native / "Korvinta.ini", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[基本设置]\r\n工作时间=45");
  EXPECT_TRUE(std::filesystem::exists(native / "inibin"));
  TestStore again;
  ASSERT_TRUE(again.SetFile(folder + "/Korvinta.ini"));
  again.SetSection("基本设置");
  EXPECT_EQ(again.ReadText("工作时间", "52"), "45");
  EXPECT_EQ(again.ReadBytes("列表"), (Bytes{1, 2}));
}

TEST_F(StoreTest, ByteValueNamesCannotLeaveTheInibinFolder) {
  std::filesystem::create_directory(Path("inibin"));
  std::filesystem::create_directory(Path("inibin/sub"));
  struct Case {
    std::string section, name;
  } cases[] = {
      {"s", "../../escape"}, {"s", "a/b"},  {"s", "a\\b"}, {"s", std::string("a\0b", 3)}, {"s", "."}, {"s", ".."},
      {"..", "x"},           {"a/..", "x"}, {".", "x"},    {std::string("\0", 1), "x"},
  };
  for (const Case& c : cases) {
    TestStore store;
    OpenWith(store, "");
    store.SetSection(c.section);
    EXPECT_FALSE(store.WriteBytes(c.name, {1})) << c.section << "|" << c.name;
    EXPECT_EQ(store.ReadBytes(c.name, {5}), Bytes{5});
  }
  int entries = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(dir_)) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1);  // t.ini alone
}

TEST_F(StoreTest, WriteBytesFailsWhenTheFolderCannotBeMade) {
  TestStore store;
  ASSERT_TRUE(store.SetFile(Path("missing/t.ini"), MemoryStorage));
  store.SetSection("s");
  EXPECT_FALSE(store.WriteBytes("n", {1}));
}

}  // namespace
