/*
 * Checks how a store turns typed values to and from text: numbers, booleans and dates and their
 * stored forms, line breaks kept as a marker, zero bytes and lone line feeds in text, and readers
 * that fall back to defaults. It also checks the file name split that registry storage builds its
 * key prefix from. Registry storage is tested against a registry file in the test folder, and byte
 * values are tested as files in an inibin folder beside the INI file. Most tests open a TestStore
 * on empty or fixed content, set a section, then compare the buffer, the disk and the mirror.
 * Table tests take their cases from parameter lists.
 */
#include <cmath>

#include "platform/runtime/files/registry.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/text/conversions.h"
#include "store_fixture.h"

namespace {

// This is the day number of the civil date, the base that the date cases add fractions of a day
// to; ReadDateTime is expected to give values on the same scale.
const double kDay = static_cast<double>(DaysFromCivil(2014, 10, 7));

struct TypedWriteCase {
  const char* name;
  // A plain function pointer, which the capture-free lambdas in the table convert to; each lambda
  // turns the double into what its writer takes.
  bool (*write)(ConfigModule&, double);
  double value;
  std::string stored;
  // Only date cases are read back; the case before the epoch leaves this false and is checked by
  // its text alone.
  bool isDate = false;
};

class TypedWriterTable : public StoreTest, public testing::WithParamInterface<TypedWriteCase> {};

TEST_P(TypedWriterTable, StoresItsTextForm) {
  const TypedWriteCase& c = GetParam();
  TestStore store;
  OpenWith(store, "");
  store.SetSection("s");
  EXPECT_TRUE(c.write(store, c.value)) << c.name;
  EXPECT_EQ(store.Content(), "[s]\r\nk=" + c.stored) << c.name;
  ExpectMirror(store);
  if (c.isDate) {
    // The tolerance is half a second expressed in days, because the finest unit the stored text
    // shows is seconds.
    EXPECT_NEAR(store.ReadDateTime("k"), c.value, 0.5 / 86400) << c.name;
  }
}

// The stored forms show the rules. 0.1 + 0.2 comes out as 0.3 and 2/3 as 0.6666666666667, so
// numbers keep a limited count of significant digits. Dates drop trailing zero parts: midnight
// shows only the date, noon adds the hour, and thirty minutes past midnight writes both the zero
// hour and the minutes.
INSTANTIATE_TEST_SUITE_P(
    StoreTest, TypedWriterTable,
    testing::Values(
        TypedWriteCase{"Number52", [](ConfigModule& s, double v) { return s.WriteNumber("k", v); }, 52, "52"},
        TypedWriteCase{"NegativeNumber", [](ConfigModule& s, double v) { return s.WriteNumber("k", v); }, -2.5, "-2.5"},
        TypedWriteCase{"SumRoundedToItsDigits", [](ConfigModule& s, double v) { return s.WriteNumber("k", v); },
                       0.1 + 0.2, "0.3"},
        TypedWriteCase{"TwoThirds", [](ConfigModule& s, double v) { return s.WriteNumber("k", v); }, 2.0 / 3,
                       "0.6666666666667"},
        TypedWriteCase{"True", [](ConfigModule& s, double v) { return s.WriteBool("k", v != 0); }, 1, "真"},
        TypedWriteCase{"False", [](ConfigModule& s, double v) { return s.WriteBool("k", v != 0); }, 0, "假"},
        TypedWriteCase{"Date", [](ConfigModule& s, double v) { return s.WriteDateTime("k", v); }, kDay, "2014年10月7日",
                       true},
        TypedWriteCase{"Noon", [](ConfigModule& s, double v) { return s.WriteDateTime("k", v); }, kDay + 0.5,
                       "2014年10月7日12时", true},
        TypedWriteCase{"HalfPast", [](ConfigModule& s, double v) { return s.WriteDateTime("k", v); },
                       kDay + 1800.0 / 86400, "2014年10月7日0时30分", true},
        TypedWriteCase{"Seconds", [](ConfigModule& s, double v) { return s.WriteDateTime("k", v); }, kDay + 5.0 / 86400,
                       "2014年10月7日0时0分5秒", true},
        // 1899-12-30 23:59:59.9999: the second rounds up to the next midnight.
        TypedWriteCase{"BeforeTheEpochRoundedUp", [](ConfigModule& s, double v) { return s.WriteDateTime("k", v); },
                       -0.999999999, "1899年12月31日"}),
    CaseName<TypedWriteCase>);

struct LineBreakCase {
  const char* name;
  // written goes to WriteText, stored is the value as it appears in the content, and read is what
  // ReadText returns.
  std::string written, stored, read;
};

class TextLineBreakTable : public StoreTest, public testing::WithParamInterface<LineBreakCase> {};

TEST_P(TextLineBreakTable, KeepsLineBreaksAsMarkers) {
  const LineBreakCase& c = GetParam();
  TestStore store;
  OpenWith(store, "");
  store.SetSection("s");
  EXPECT_TRUE(store.WriteText("k", c.written));
  EXPECT_EQ(store.Content(), "[s]\r\nk=" + c.stored);
  // Because a marker in the text also reads back as CR LF, text that holds the marker does not
  // come back unchanged.
  EXPECT_EQ(store.ReadText("k", "x"), c.read);
}

INSTANTIATE_TEST_SUITE_P(StoreTest, TextLineBreakTable,
                         testing::Values(LineBreakCase{"CrLf", "a\r\nb", "a┊*┊b", "a\r\nb"},
                                         // a marker in the text reads back as CR LF
                                         LineBreakCase{"Marker", "a┊*┊b", "a┊*┊b", "a\r\nb"},
                                         // a lone CR is a byte
                                         LineBreakCase{"LoneCr", "a\rb", "a\rb", "a\rb"},
                                         LineBreakCase{"Empty", "", "", ""}),
                         CaseName<LineBreakCase>);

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
  // WriteKey also cuts both the name and the value at the zero byte, and the new key goes ahead of
  // the existing ones.
  EXPECT_EQ(store.WriteKey("s", Raw("k2\0x"), Raw("v\0w")), ConfigResult::Done);
  EXPECT_EQ(store.GetAllText(), "[s]\r\nk2=v\r\nk=a\r\nafter=1");
  store.SetAllText(Raw("[t]\0rest"));
  // The disk file holds only [t], so SetAllText also stops at the zero byte.
  EXPECT_EQ(Disk(), "[t]");
}

// A lone LF ends a line, so a text holding one (a file name may) cannot be a
// key line's value: written, it would read back cut and could add lines of
// its own. It is refused and the stored value stays.
TEST_F(StoreTest, TextWithALoneLineFeedIsRefused) {
  TestStore store;
  OpenWith(store, "[s]\r\nk=old");
  store.SetSection("s");
  // The middle text would add a section line of its own if it were stored, and the last shows that
  // a lone LF with nothing around it is refused as well.
  for (const char* text : {"a\nb", "/music/x\n[s]\r\nk=1.mp3", "\n"}) {
    EXPECT_FALSE(store.WriteText("k", text));
    EXPECT_EQ(Disk(), "[s]\r\nk=old");
    EXPECT_EQ(store.ReadText("k"), "old");
  }
}

// Each key exercises one conversion: an empty value, full-width digits, digits followed by
// letters, plain digits and two words that are not numbers.
const char kTypedContent[] = "[s]\r\nempty=\r\nwide=５２\r\nlead=12abc\r\none=1\r\nzero=0\r\nword=true\r\nabc=abc";

struct TypedReadCase {
  const char* key;
  double number;     // ReadNumber(key, 17)
  bool boolean;      // ReadBool(key, true)
  bool unlessFalse;  // ReadBoolUnlessFalse(key, false)
};

class TypedReaderTable : public StoreTest, public testing::WithParamInterface<TypedReadCase> {};

TEST_P(TypedReaderTable, ConvertStoredTextOrDefault) {
  const TypedReadCase& c = GetParam();
  TestStore store;
  OpenWith(store, kTypedContent);
  store.SetSection("s");
  EXPECT_EQ(store.ReadNumber(c.key, 17), c.number) << c.key;
  EXPECT_EQ(store.ReadBool(c.key, true), c.boolean) << c.key;
  EXPECT_EQ(store.ReadBoolUnlessFalse(c.key, false), c.unlessFalse) << c.key;
  EXPECT_EQ(store.Content(), kTypedContent);
}

// Any key that is present makes ReadBool false and ReadBoolUnlessFalse true, whatever it holds,
// even 1 or an empty value; only a missing key gives the defaults. ReadNumber takes leading
// digits, full-width ones included, and gives 0 for empty or non-numeric text.
INSTANTIATE_TEST_SUITE_P(StoreTest, TypedReaderTable,
                         testing::Values(TypedReadCase{"missing", 17, true, false},
                                         TypedReadCase{"empty", 0, false, true}, TypedReadCase{"wide", 52, false, true},
                                         TypedReadCase{"lead", 12, false, true}, TypedReadCase{"one", 1, false, true},
                                         TypedReadCase{"zero", 0, false, true}, TypedReadCase{"word", 0, false, true}),
                         [](const testing::TestParamInfo<TypedReadCase>& caseInfo) {
                           // The keys are plain ASCII names, so they serve as test names.
                           return std::string(caseInfo.param.key);
                         });

TEST_F(StoreTest, TypedReadersConvertStoredTextOrDefault) {
  TestStore store;
  OpenWith(store, kTypedContent);
  store.SetSection("s");
  // The default passes through the same number-to-text form that a write uses, so 2/3 comes back
  // rounded to thirteen digits.
  EXPECT_EQ(store.ReadNumber("missing", 2.0 / 3), 0.6666666666667);  // through its stored text
  EXPECT_EQ(store.ReadText("missing", "a\r\nb"), "a\r\nb");
  EXPECT_EQ(store.ReadText("empty", "d"), "");
  // Non-date or empty text gives kEarliestDate rather than the default; only a missing key gives
  // the default, which is itself 0 when omitted.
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
  // The posted handler runs while WriteNumber is still at work, so its WriteBool is queued and
  // reports false, yet it is still carried out.
  PostToUiThread([&] { inner = store.WriteBool("b", true); });
  EXPECT_TRUE(store.WriteNumber("a", 1));
  EXPECT_FALSE(inner);
  // New keys go right after the header, so b, written after a, comes first.
  EXPECT_EQ(store.Content(), "[s]\r\nb=真\r\na=1");
  ExpectMirror(store);
}

struct FileNameCase {
  const char* name;
  const char* path;
  const char* base;
  const char* directory;
};

class FileNameSplitTable : public testing::TestWithParam<FileNameCase> {};

TEST_P(FileNameSplitTable, AtEitherSeparator) {
  const FileNameCase& c = GetParam();
  // FileBaseName drops the folder and the last extension, and DirectoryOf keeps everything before
  // the last separator.
  EXPECT_EQ(FileBaseName(c.path), c.base) << c.path;
  EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    StoreTest, FileNameSplitTable,
    testing::Values(FileNameCase{"WindowsPath", "D:\\Tools\\Korvinta.ini", "Korvinta", "D:\\Tools"},
                    FileNameCase{"PosixPath", "/opt/k/Korvinta.ini", "Korvinta", "/opt/k"},
                    FileNameCase{"LastDotEndsTheBase", "a.b.c", "a.b", ""},
                    FileNameCase{"DotInTheFolderOnly", "D:\\x.y\\readme", "readme", "D:\\x.y"},
                    FileNameCase{"DriveRoot", "D:\\Korvinta.ini", "Korvinta", "D:"}, FileNameCase{"Empty", "", "", ""},
                    // GB18030's four-byte characters (second and fourth bytes digits) stay whole.
                    FileNameCase{"FourByteLatin", "/home/jörg/Straße.ini", "Straße", "/home/jörg"},
                    FileNameCase{"FourByteHangul", "D:\\mañana\\한글.x", "한글", "D:\\mañana"},
                    FileNameCase{"FourByteEmoji", "/tmp/😀/中文", "中文", "/tmp/😀"},
                    // A GBK character whose second byte is "\" (運 is DF 5C) is no separator.
                    FileNameCase{"BackslashByteInName", "/home/u/運.ini", "運", "/home/u"},
                    FileNameCase{"BackslashByteNoFolder", "運.ini", "運", ""},
                    FileNameCase{"BackslashByteInEachPart", "D:\\誠\\錦", "錦", "D:\\誠"}),
    CaseName<FileNameCase>);

class RegistryStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Registry storage is pointed at a file inside this test's folder, and TearDown sets it back
    // to empty before the folder is removed.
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
  // Registry storage creates no INI file on disk.
  EXPECT_FALSE(std::filesystem::exists(Path("Korvinta.ini")));
  store.SetSection("基本设置");
  EXPECT_EQ(store.registryKeyPrefix, "Brivane软件\\Korvinta\\基本设置\\");
  EXPECT_TRUE(store.WriteText("工作时间", "a\r\nb"));
  // The registry holds the marker in place of CR LF, just as the INI text does.
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\Korvinta\\基本设置\\工作时间"), "a┊*┊b");
  EXPECT_EQ(store.ReadText("工作时间"), "a\r\nb");
  EXPECT_TRUE(store.WriteText("a\\b", "v"));  // splits at the key's "\"
  // The prefix ends in a backslash, so a backslash inside the key name adds one more level under
  // the section.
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
  // With no file the base name is empty, which leaves two backslashes in a row in the prefix.
  EXPECT_EQ(loose.registryKeyPrefix, "Brivane软件\\\\s\\");
}

TEST_F(RegistryStoreTest, NamesCompareWithoutRegardToAsciiCase) {
  TestStore store;
  store.SetFile(Path("Korvinta.ini"), RegistryStorage);
  store.SetSection("Sect");
  ASSERT_TRUE(store.WriteText("Key", "v"));
  store.SetSection("sect");
  // A section and key that differ only in ASCII case still find the value, and later so does a
  // file name written in capitals.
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
  // Before any write, the default comes back.
  EXPECT_EQ(store.ReadBytes("列表", {9}), Bytes{9});
  EXPECT_TRUE(store.WriteBytes("列表", value));
  // The value is a file named after the section and the value name with an .ibn ending, inside
  // inibin next to the INI file, and it holds the raw bytes.
  EXPECT_EQ(ReadWholeFile(Path("inibin/基本设置-列表.ibn")), value);
  EXPECT_EQ(store.ReadBytes("列表"), value);
  EXPECT_TRUE(store.WriteBytes("列表", {}));  // a zero-length file reads as the default
  Bytes left{1};
  // The file still exists but is empty: ReadWholeFileChecked succeeds and clears the vector that
  // held one byte.
  EXPECT_TRUE(ReadWholeFileChecked(Path("inibin/基本设置-列表.ibn"), left));
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(store.ReadBytes("列表", {7}), Bytes{7});
  // Byte values never reach the INI content.
  EXPECT_EQ(store.Content(), "");
  ExpectMirror(store);
}

// A folder whose name GBK cannot hold: the store's file and its byte values
// are made and found there.
TEST_F(StoreTest, FileAndByteValuesInAFolderGbkCannotHold) {
  // The native path is built from UTF-8, while folder is the same place as the store's own text,
  // converted by TextFromNativeFileName.
  const std::filesystem::path native = std::filesystem::path(dir_) / reinterpret_cast<const char*>(u8"jörg 한글");
  std::filesystem::create_directory(native);
  const std::string folder = TextFromNativeFileName(dir_) + "/jörg 한글";
  {
    // The store goes out of scope at the closing brace, which releases the file before it is read
    // directly below.
    TestStore store;
    ASSERT_TRUE(store.SetFile(folder + "/Korvinta.ini"));
    EXPECT_EQ(store.GetFilePath(), folder + "/Korvinta.ini");
    store.SetSection("基本设置");
    EXPECT_TRUE(store.WriteText("工作时间", "45"));
    EXPECT_TRUE(store.WriteBytes("列表", {1, 2}));
    ExpectMirror(store);
  }
  std::ifstream in(native / "Korvinta.ini", std::ios::binary);
  // Only the text write reaches the INI file; the byte value is kept under inibin.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[基本设置]\r\n工作时间=45");
  EXPECT_TRUE(std::filesystem::exists(native / "inibin"));
  TestStore again;
  ASSERT_TRUE(again.SetFile(folder + "/Korvinta.ini"));
  again.SetSection("基本设置");
  EXPECT_EQ(again.ReadText("工作时间", "52"), "45");
  EXPECT_EQ(again.ReadBytes("列表"), (Bytes{1, 2}));
}

struct ByteNameCase {
  const char* name;
  std::string section, valueName;
};

class ByteValueNameTable : public StoreTest, public testing::WithParamInterface<ByteNameCase> {};

TEST_P(ByteValueNameTable, CannotLeaveTheInibinFolder) {
  const ByteNameCase& c = GetParam();
  // inibin and inibin/sub exist beforehand, so a name that reached into or up from them would find
  // a folder to land in.
  std::filesystem::create_directory(Path("inibin"));
  std::filesystem::create_directory(Path("inibin/sub"));
  TestStore store;
  OpenWith(store, "");
  store.SetSection(c.section);
  EXPECT_FALSE(store.WriteBytes(c.valueName, {1})) << c.section << "|" << c.valueName;
  EXPECT_EQ(store.ReadBytes(c.valueName, {5}), Bytes{5});
  int entries = 0;
  // Every regular file under the test folder is counted, which catches a byte file written
  // anywhere, even outside inibin.
  for (auto& e : std::filesystem::recursive_directory_iterator(dir_)) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1);  // t.ini alone
}

// Separators, zero bytes, a single dot and a double dot are all refused, whether they are in the
// value name or in the section.
INSTANTIATE_TEST_SUITE_P(
    StoreTest, ByteValueNameTable,
    testing::Values(ByteNameCase{"UpTwoFolders", "s", "../../escape"}, ByteNameCase{"Slash", "s", "a/b"},
                    ByteNameCase{"Backslash", "s", "a\\b"}, ByteNameCase{"ZeroByte", "s", std::string("a\0b", 3)},
                    ByteNameCase{"Dot", "s", "."}, ByteNameCase{"DotDot", "s", ".."},
                    ByteNameCase{"SectionDotDot", "..", "x"}, ByteNameCase{"SectionUpThroughAFolder", "a/..", "x"},
                    ByteNameCase{"SectionDot", ".", "x"}, ByteNameCase{"SectionZeroByte", std::string("\0", 1), "x"}),
    CaseName<ByteNameCase>);

TEST_F(StoreTest, WriteBytesFailsWhenTheFolderCannotBeMade) {
  TestStore store;
  // SetFile succeeds in memory storage even though the folder named missing does not exist, and
  // WriteBytes then cannot make inibin under it.
  ASSERT_TRUE(store.SetFile(Path("missing/t.ini"), MemoryStorage));
  store.SetSection("s");
  EXPECT_FALSE(store.WriteBytes("n", {1}));
}

}  // namespace
