// Thousands of random operations, seeded, so every run is the same. After
// each one the open file must equal the content; where the names are ones
// the INI format can hold unambiguously, reads must agree with a plain
// section -> key -> value model.
#include <map>
#include <random>
#include <set>

#include "platform/runtime/loop/message_loop.h"
#include "store_fixture.h"

namespace {

using Model = std::map<std::string, std::map<std::string, std::string>>;
using R = ConfigResult;

class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  int Below(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
  // A text of up to maxPieces pieces.
  template <std::size_t N>
  std::string Text(const std::string (&pieces)[N], int maxPieces) {
    std::string out;
    for (int i = Below(maxPieces + 1); i > 0; --i) out += Pick(pieces);
    return out;
  }

 private:
  std::mt19937 engine_;
};

// Names that never read as a part of one another: no key starts with "[",
// none is another followed by "=", no section is another followed by "]".
const std::string kSections[] = {"s", "设置", "x[y", "]z", "a]b", "长的节名"};
const std::string kKeys[] = {"k", "kk", "键", "a[b", "c]", "中文键", "d=e"};
// Value pieces: a line end only reaches the content as CR LF escaped by
// WriteText; a lone CR is an ordinary byte.
const std::string kValuePieces[] = {"a", "Z", "[", "]", "=", "中", "文", " ", "\r", "\n", "\x1A", "9", "]\r"};

// Any LF ends a line, alone or after a CR.
bool HoldsLineBreak(const std::string& s) { return s.find('\n') != std::string::npos; }

// WriteText escapes CR LF only, so a lone LF would end the key line: the
// model's typed values hold LF only as part of CR LF.
std::string WithoutLoneLineFeeds(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) continue;
    out += s[i];
  }
  return out;
}

void CheckModel(TestStore& store, const Model& model) {
  for (const std::string& s : kSections) {
    store.SetSection(s);
    for (const std::string& k : kKeys) {
      auto section = model.find(s);
      bool present = section != model.end() && section->second.count(k) == 1;
      ASSERT_EQ(store.ReadText(k, "\x01missing"), present ? section->second.at(k) : "\x01missing")
          << s << "/" << k << "\n"
          << store.Content();
    }
  }
}

class StorePropertyTest : public StoreTest, public ::testing::WithParamInterface<StorageKind> {};

TEST_P(StorePropertyTest, ReadsAgreeWithTheModelAndTheFileMirrorsTheContent) {
  TestStore store;
  OpenWith(store, "");
  Model model;
  std::set<std::string> headers;  // sections whose header line is in the content
  Random rnd(20141007);
  for (int step = 0; step < 4000; ++step) {
    const std::string& s = rnd.Pick(kSections);
    const std::string& k = rnd.Pick(kKeys);
    std::string v = WithoutLoneLineFeeds(rnd.Text(kValuePieces, 6));
    store.SetSection(s);
    const bool hasSection = headers.count(s) == 1;
    const bool hasKey = hasSection && model[s].count(k) == 1;
    const R missing = hasSection ? R::KeyNotFound : R::SectionNotFound;
    headers.insert(s);  // every write creates it; the edits below correct this
    switch (rnd.Below(8)) {
      case 0:  // typed write
        ASSERT_TRUE(store.WriteText(k, v));
        model[s][k] = v;
        break;
      case 1:  // raw write, only values a key line can hold
        if (HoldsLineBreak(v)) v = "v";
        ASSERT_EQ(store.WriteKey(s, k, v, step % 2 == 0), ConfigResult::Done);
        model[s][k] = v;
        break;
      case 2: {  // a second write from a handler that runs during this one
        const std::string& s2 = rnd.Pick(kSections);
        const std::string& k2 = rnd.Pick(kKeys);
        std::string v2 = rnd.Text(kValuePieces, 3);
        if (HoldsLineBreak(v2)) v2.clear();
        ConfigResult inner = ConfigResult::Done;
        PostToUiThread([&] { inner = store.WriteKey(s2, k2, v2); });
        ASSERT_TRUE(store.WriteText(k, v));
        ASSERT_EQ(inner, ConfigResult::Queued);
        model[s][k] = v;
        model[s2][k2] = v2;
        headers.insert(s2);
        break;
      }
      case 4:  // delete a key line
        if (!hasSection) headers.erase(s);
        ASSERT_EQ(store.DeleteEntry(s, k, step % 2 == 0), hasKey ? R::Done : missing);
        if (hasSection) model[s].erase(k);
        break;
      case 5:  // delete a section
        ASSERT_EQ(store.DeleteEntry(s), hasSection ? R::Done : R::SectionNotFound);
        headers.erase(s);
        model.erase(s);
        break;
      case 6: {  // rename a section to a name not in use
        const std::string& to = rnd.Pick(kSections);
        if (!hasSection) headers.erase(s);
        if (headers.count(to) == 1) break;
        ASSERT_EQ(store.RenameSection(s, to, step % 2 == 0), hasSection ? R::Done : R::SectionNotFound);
        if (!hasSection) break;
        headers.erase(s);
        headers.insert(to);
        if (model.count(s) == 1) {
          auto keys = model[s];
          model.erase(s);
          model[to] = keys;
        }
        break;
      }
      case 7: {  // rename a key to a name not in use; "=" in a name ends it there
        const std::string& to = rnd.Pick(kKeys);
        if (!hasSection) headers.erase(s);
        if (k.find('=') != std::string::npos || to.find('=') != std::string::npos) break;
        if (hasSection && model[s].count(to) == 1) break;
        ASSERT_EQ(store.RenameKey(s, k, to, step % 2 == 0), hasKey ? R::Done : missing);
        if (hasKey) {
          model[s][to] = model[s][k];
          model[s].erase(k);
        }
        break;
      }
      default: {  // a read
        if (!hasSection) headers.erase(s);
        auto section = model.find(s);
        bool present = section != model.end() && section->second.count(k) == 1;
        ASSERT_EQ(store.ReadText(k, "\x01"), present ? section->second.at(k) : "\x01");
      }
    }
    ASSERT_EQ(store.busy, 0);
    ASSERT_TRUE(store.queue.empty());
    ASSERT_EQ(store.FileContent(), store.Content()) << "step " << step;
    if (GetParam() == FileStorage) {
      ASSERT_EQ(Disk(), store.Content()) << "step " << step;
    }
    if (step % 500 == 0) CheckModel(store, model);
  }
  CheckModel(store, model);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StorePropertyTest, ::testing::Values(FileStorage, MemoryStorage),
                         [](const auto& caseInfo) {
                           return std::string(caseInfo.param == FileStorage ? "File" : "Memory");
                         });

// Any bytes at all in names, values and content: nothing may crash or hang,
// and the file must always hold the content.
TEST_F(StoreTest, ArbitraryBytesKeepTheMirror) {
  const std::string pieces[] = {
      "a",    "[",  "]",   "=",   "\r",    "\n",    "\r\n", std::string(1, '\0'), "\x1A", "\xEF\xBB\xBF",
      "\x81", "中", "┊*┊", "[s]", "\r\n[", "]\r\n", "k="};
  TestStore store;
  OpenWith(store, "");
  Random rnd(7);
  for (int step = 0; step < 1500; ++step) {
    std::string s = rnd.Text(pieces, 3), k = rnd.Text(pieces, 3), v = rnd.Text(pieces, 4);
    store.SetSection(s);
    std::vector<std::string> names;
    switch (rnd.Below(12)) {
      case 6:
        store.DeleteEntry(s, rnd.Below(2) ? k : "", rnd.Below(2) == 0);
        break;
      case 7:
        store.RenameSection(s, k, rnd.Below(2) == 0);
        break;
      case 8:
        store.RenameKey(s, k, v, rnd.Below(2) == 0);
        break;
      case 9:
        store.ListSections(names, k);
        store.ListKeys(names, "", "", s);
        break;
      case 10:
        store.ListSectionsWithKey(k, names);
        store.ListKeysWithValue(v, names, s);
        break;
      case 0:
        store.WriteText(k, v);
        break;
      case 1:
        store.WriteKey(s, k, v, rnd.Below(2) == 0);
        break;
      case 2:
        store.ReadKey(s, k, v, rnd.Below(2) == 0);
        break;
      case 3:
        store.WriteNumber(k, rnd.Below(1000) / 7.0);
        break;
      case 4:
        store.SetAllText(v, true);
        break;
      default:
        PostToUiThread([&store, s, k, v] {
          store.WriteKey(s, k, v);
          store.DeleteEntry(s, v);
          store.RenameKey(s, v, k);
        });
        store.WriteBool(k, true);
    }
    ASSERT_EQ(store.busy, 0);
    ASSERT_EQ(Disk(), store.Content()) << "step " << step;
  }
}

}  // namespace
