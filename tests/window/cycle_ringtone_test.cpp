// The ringtone at a phase end: the chosen file where it lies, else the
// built-in ringtone written beside the program before every play.
//
// ctest runs the whole and the shuffled run side by side from folders of
// their own (cmake/Korvinta.cmake), so no two processes write the same
// built-in ringtone file.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/runtime/files/whole_files.h"
#include "platform/runtime/program/program.h"
#include "tests/window/cycle_fixture.h"

namespace {

class CycleRingtone : public CycleFixture {
 protected:
  void SetUp() override {
    CycleFixture::SetUp();
    char dir[] = "/tmp/korvinta-ring-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder_ = dir;
  }
  void TearDown() override {
    CycleFixture::TearDown();
    std::filesystem::remove_all(folder_);
  }

  // Runs the phase that the end belongs to out and returns the mp3 plays.
  SoundLog RingAt(bool workEnd) {
    Reach(workEnd ? CycleState::Working : CycleState::Resting);
    Set(workEnd ? 编辑框EX工作时间 : 编辑框EX休息时间, EditboxEx::Text, "0");
    now += 1000;
    Tick();
    EXPECT_EQ(currentCycleState, workEnd ? CycleState::ReadyForRest : CycleState::ReadyForWork);
    EXPECT_TRUE(TipTyped(workEnd ? WorkEndTipText() : ReadyTipText(Text(编辑框EX工作时间, EditboxEx::Text), "0")));
    SoundLog rings;
    for (const std::string& s : Sounds())
      if (s.rfind("mp3:", 0) == 0) rings.push_back(s);
    return rings;
  }

  // A deleted, replaced or altered copy is whole again at each ring.
  void CheckBuiltInRingtone(bool workEnd, const char* data, int count, const std::string& file) {
    const Bytes& ringtone = BuiltInData(data);
    ASSERT_GT(ringtone.size(), 1000u);
    const SoundLog expected{"mp3:" + std::to_string(count) + ":" + file};
    const std::function<void()> damage[] = {
        [&] { std::filesystem::remove(NativeFileName(file)); },
        [&] { std::ofstream(NativeFileName(file), std::ios::trunc) << "not a ringtone"; },
        [&] {
          Bytes altered = ringtone;
          altered[altered.size() / 2] ^= 0xFF;
          ASSERT_TRUE(WriteWholeFile(file, altered));
        },
    };
    for (const auto& spoil : damage) {
      spoil();
      EXPECT_EQ(RingAt(workEnd), expected);
      EXPECT_EQ(ReadWholeFile(file), ringtone);
    }
  }

  std::string folder_;
};

// The built-in ringtone stands in where no file is chosen and where the
// chosen file is gone.
class CycleBuiltInRingtone : public CycleRingtone, public ::testing::WithParamInterface<bool> {
 protected:
  std::string Tag() const { return GetParam() ? folder_ + "/gone.mp3" : std::string(); }
};

TEST_P(CycleBuiltInRingtone, BuiltInWorkEndRingtoneIsWrittenWholeAndPlaysOnce) {
  Set(按钮EX工作结束铃音, CommonProperty::Tag, Tag());
  CheckBuiltInRingtone(true, "DefaultWorkEndRingtone.mp3", 1, WorkEndRingtoneFile());
  EXPECT_EQ(WorkEndRingtoneFile(), ExecutableDirectory() + "/工作结束提示铃音.mp3");
}

TEST_P(CycleBuiltInRingtone, BuiltInRestEndRingtoneIsWrittenWholeAndPlaysFiveTimes) {
  Set(按钮EX休息结束铃音, CommonProperty::Tag, Tag());
  CheckBuiltInRingtone(false, "DefaultRestEndRingtone.mp3", 5, RestEndRingtoneFile());
  EXPECT_EQ(RestEndRingtoneFile(), ExecutableDirectory() + "/休息结束提示铃音.mp3");
}

INSTANTIATE_TEST_SUITE_P(Chosen, CycleBuiltInRingtone, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& c) {
  return c.param ? std::string("FileGone") : std::string("NoneChosen");
});

// Whatever exists at the chosen path is handed to the player once; one that
// cannot be played (a directory, not an MP3) stays silent, with no fallback.
TEST_F(CycleRingtone, AChosenPathPlaysOnceWhereItLies) {
  const std::string mp3 = folder_ + "/我的铃声.mp3";
  const std::string text = folder_ + "/notes.txt";
  const std::string foreign = folder_ + "/jörg 한글";  // a folder GBK cannot hold
  ASSERT_TRUE(WriteWholeFile(mp3, BuiltInData("DefaultRestEndRingtone.mp3")));
  ASSERT_TRUE(WriteWholeFile(text, Bytes{'h', 'i'}));
  ASSERT_TRUE(MakeDirectory(foreign));
  ASSERT_TRUE(WriteWholeFile(foreign + "/Straße.mp3", BuiltInData("DefaultRestEndRingtone.mp3")));
  for (const std::string& chosen : {mp3, text, folder_, foreign + "/Straße.mp3"}) {
    for (bool workEnd : {true, false}) {
      Set(workEnd ? 按钮EX工作结束铃音 : 按钮EX休息结束铃音, CommonProperty::Tag, chosen);
      EXPECT_EQ(RingAt(workEnd), SoundLog{"mp3:1:" + chosen}) << chosen;
    }
  }
}

class CyclePromptOff : public CycleRingtone, public ::testing::WithParamInterface<bool> {};

TEST_P(CyclePromptOff, NoRingtoneWithThePromptOff) {
  const bool workEnd = GetParam();
  Set(按钮EX工作结束铃音, CommonProperty::Tag, folder_);
  Set(按钮EX休息结束铃音, CommonProperty::Tag, folder_);
  Set(workEnd ? 选择框EX工作结束时提示 : 选择框EX休息结束时提示, ChoiceboxEx::CheckState, 0);
  EXPECT_EQ(RingAt(workEnd), SoundLog{});
}

INSTANTIATE_TEST_SUITE_P(Ends, CyclePromptOff, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& c) {
  return c.param ? std::string("WorkEnd") : std::string("RestEnd");
});

TEST_F(CycleRingtone, PathExistsForFilesAndDirectoriesOnly) {
  const std::string file = folder_ + "/铃声.mp3";
  ASSERT_TRUE(WriteWholeFile(file, Bytes{1}));
  EXPECT_TRUE(PathExists(file));
  EXPECT_TRUE(PathExists(folder_));
  EXPECT_FALSE(PathExists(folder_ + "/missing.mp3"));
  EXPECT_FALSE(PathExists(""));
}

}  // namespace
