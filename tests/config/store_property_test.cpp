// Thousands of random operations, seeded, so every run is the same. After
// each one the open file must equal the content; where the names are ones
// the INI format can hold unambiguously, reads must agree with a plain
// section -> key -> value model.
#include <map>
#include <random>

#include "platform/runtime/message_loop.h"
#include "store_fixture.h"

namespace {

using Model = std::map<std::string, std::map<std::string, std::string>>;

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
// Value pieces: CR LF only reaches the content escaped, through WriteText.
const std::string kValuePieces[] = {"a", "Z", "[", "]", "=", "中", "文", " ", "\r", "\n", "\x1A", "9", "]\r"};

bool HoldsLineBreak(const std::string& s) { return s.find("\r\n") != std::string::npos; }

void CheckModel(TestStore& store, const Model& model) {
  for (const std::string& s : kSections) {
    store.SetSection(s);
    for (const std::string& k : kKeys) {
      auto section = model.find(s);
      bool present = section != model.end() && section->second.count(k) == 1;
      ASSERT_EQ(store.ReadText(k, "\x01missing"), present ? section->second.at(k) : "\x01missing")
          << s << "/" << k << "\n" << store.Content();
    }
  }
}

class StorePropertyTest : public StoreTest, public ::testing::WithParamInterface<StorageKind> {};

TEST_P(StorePropertyTest, ReadsAgreeWithTheModelAndTheFileMirrorsTheContent) {
  TestStore store;
  OpenWith(store, "");
  Model model;
  Random rnd(20141007);
  for (int step = 0; step < 3000; ++step) {
    const std::string& s = rnd.Pick(kSections);
    const std::string& k = rnd.Pick(kKeys);
    std::string v = rnd.Text(kValuePieces, 6);
    store.SetSection(s);
    switch (rnd.Below(4)) {
      case 0:  // typed write
        ASSERT_TRUE(store.WriteText(k, v));
        model[s][k] = v;
        break;
      case 1:  // raw write, only values a key line can hold
        if (HoldsLineBreak(v)) break;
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
        break;
      }
      default: {  // a read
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

INSTANTIATE_TEST_SUITE_P(Kinds, StorePropertyTest, ::testing::Values(FileStorage, MemoryStorage));

// Any bytes at all in names, values and content: nothing may crash or hang,
// and the file must always hold the content.
TEST_F(StoreTest, ArbitraryBytesKeepTheMirror) {
  const std::string pieces[] = {"a", "[", "]", "=", "\r", "\n", "\r\n", std::string(1, '\0'), "\x1A", "\xEF\xBB\xBF",
                                "\x81", "中", "┊*┊", "[s]", "\r\n[", "]\r\n", "k="};
  TestStore store;
  OpenWith(store, "");
  Random rnd(7);
  for (int step = 0; step < 3000; ++step) {
    std::string s = rnd.Text(pieces, 3), k = rnd.Text(pieces, 3), v = rnd.Text(pieces, 4);
    store.SetSection(s);
    switch (rnd.Below(6)) {
      case 0: store.WriteText(k, v); break;
      case 1: store.WriteKey(s, k, v, rnd.Below(2) == 0); break;
      case 2: store.ReadKey(s, k, v, rnd.Below(2) == 0); break;
      case 3: store.WriteNumber(k, rnd.Below(1000) / 7.0); break;
      case 4: store.SetAllText(v, true); break;
      default:
        PostToUiThread([&store, s, k, v] { store.WriteKey(s, k, v); });
        store.WriteBool(k, true);
    }
    ASSERT_EQ(store.busy, 0);
    ASSERT_EQ(Disk(), store.Content()) << "step " << step;
  }
}

}  // namespace
