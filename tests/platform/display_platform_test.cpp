/*
 * Tests how the program picks the Qt platform plugin and how it words a failure to start one.
 * DisplayPlatformToChoose decides from QT_QPA_PLATFORM, DISPLAY and the arguments whether to ask
 * for "xcb;wayland". ArgumentsWithDisplayPlatform reads the same variables, set here through the
 * fixture's ScopedEnv members, and builds the argv to pass on. ChosenPlatforms and
 * NeedsDisplayServer say what will be tried and whether a failure means there is no graphical
 * session. NoDisplayReason and PlatformFailure turn that into the message shown.
 */
#include "platform/runtime/system/display_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/scoped_env.h"

namespace {

struct PlatformCase {
  const char* name;
  const char* qtPlatform;  // QT_QPA_PLATFORM; null: unset
  const char* display;     // DISPLAY; null: unset
  std::vector<std::string> arguments;
  const char* chosen;  // null: Qt chooses
};

// An empty variable counts as unset, and a -platform or --platform argument counts as a choice
// just as the variable does.
const std::vector<PlatformCase> platformCases = {
    {"XDisplayAndNoChoice", nullptr, ":0", {"korvinta"}, "xcb;wayland"},
    {"EmptyChoiceIsNoChoice", "", ":1", {"korvinta"}, "xcb;wayland"},
    {"UserChoseWayland", "wayland", ":0", {"korvinta"}, nullptr},
    {"UserChoseOffscreen", "offscreen", ":0", {"korvinta"}, nullptr},
    {"UserChoseOnTheCommandLine", nullptr, ":0", {"korvinta", "-platform", "wayland"}, nullptr},
    {"UserChoseWithTwoDashes", nullptr, ":0", {"korvinta", "--platform", "wayland"}, nullptr},
    {"OtherArgumentsStay", nullptr, ":0", {"korvinta", "-style", "Fusion"}, "xcb;wayland"},
    {"WaylandOnly", nullptr, nullptr, {"korvinta"}, nullptr},
    {"EmptyDisplayIsNone", nullptr, "", {"korvinta"}, nullptr},
};

// The two variables are held by the fixture, so ArgumentsWithDisplayPlatform reads each case's own
// values from the environment.
class DisplayPlatform : public ::testing::TestWithParam<PlatformCase> {
 protected:
  ScopedEnv qtPlatform_{"QT_QPA_PLATFORM"};
  ScopedEnv display_{"DISPLAY"};
};

// X where there is an X display and the user named no platform; the user's
// choice and a Wayland-only session are left to Qt.
TEST_P(DisplayPlatform, ChoosesXOnlyWhereThereIsOneAndNoChoice) {
  const PlatformCase& c = GetParam();
  // argv points into the copies held in strings, so strings must not grow or go away while argv is
  // used; the trailing null matches a real argv, and argc leaves it out.
  std::vector<std::string> strings = c.arguments;
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(strings.size());

  const char* chosen = DisplayPlatformToChoose(c.qtPlatform, c.display, argc, argv.data());
  // A std::string cannot be built from a null pointer, so a null result is mapped to "(none)" on
  // both sides.
  EXPECT_EQ(chosen ? std::string(chosen) : "(none)", c.chosen ? std::string(c.chosen) : "(none)");

  qtPlatform_.Set(c.qtPlatform);
  display_.Set(c.display);
  std::vector<std::string> expected = c.arguments;
  // The choice goes right after the program name: {"korvinta"} becomes {"korvinta", "-platform",
  // "xcb;wayland"}, and any other arguments follow it.
  if (c.chosen) expected.insert(expected.begin() + 1, {"-platform", c.chosen});
  const std::vector<char*> given = ArgumentsWithDisplayPlatform(argc, argv.data());
  ASSERT_FALSE(given.empty());
  // The returned list keeps argv's trailing null, which is dropped before the comparison.
  EXPECT_EQ(given.back(), nullptr);
  EXPECT_EQ(std::vector<std::string>(given.begin(), given.end() - 1), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayPlatform, ::testing::ValuesIn(platformCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Which platforms the application object tries, and whether each of them
// needs an X or Wayland display: only then does a failure mean no
// graphical session (a platform the user named otherwise fails in Qt's words).
struct NeedsCase {
  const char* name;
  const char* qtPlatform;  // QT_QPA_PLATFORM; null: unset
  std::vector<std::string> arguments;
  const char* chosen;
  bool needsDisplay;
};

// A -platform argument wins over the variable. An unset or empty variable and an argument without
// a value give "", Qt's default, which needs a display. Options after ':' change nothing, and one
// platform in the list that needs no display means the whole list needs none.
const NeedsCase needsCases[] = {
    {"Unset", nullptr, {"korvinta"}, "", true},
    {"Empty", "", {"korvinta"}, "", true},
    {"X", "xcb", {"korvinta"}, "xcb", true},
    {"WaylandEgl", "wayland-egl", {"korvinta"}, "wayland-egl", true},
    {"XThenWayland", "xcb;wayland", {"korvinta"}, "xcb;wayland", true},
    {"XWithItsDisplay", "xcb:display=:3", {"korvinta"}, "xcb:display=:3", true},
    {"Offscreen", "offscreen", {"korvinta"}, "offscreen", false},
    {"XThenOffscreen", "xcb;offscreen", {"korvinta"}, "xcb;offscreen", false},
    {"VncWithASize", "vnc:size=800x600", {"korvinta"}, "vnc:size=800x600", false},
    {"ArgumentOverTheVariable", "offscreen", {"korvinta", "-platform", "xcb"}, "xcb", true},
    {"DoubleDashArgument", nullptr, {"korvinta", "--platform", "minimal"}, "minimal", false},
    {"ArgumentWithoutAValue", nullptr, {"korvinta", "-platform"}, "", true},
};

class DisplaySessionPlatforms : public ::testing::TestWithParam<NeedsCase> {};

TEST_P(DisplaySessionPlatforms, DisplayPlatformsAreTheDefaultXAndWayland) {
  const NeedsCase& c = GetParam();
  std::vector<std::string> strings = c.arguments;
  std::vector<char*> argv;
  for (std::string& a : strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string chosen = ChosenPlatforms(c.qtPlatform, static_cast<int>(strings.size()), argv.data());
  // Labels any failure with the variable and the last argument.
  SCOPED_TRACE(std::string(c.qtPlatform ? c.qtPlatform : "(unset)") + " / " + strings.back());
  EXPECT_EQ(chosen, c.chosen);
  EXPECT_EQ(NeedsDisplayServer(chosen), c.needsDisplay);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplaySessionPlatforms, ::testing::ValuesIn(needsCases),
                         [](const ::testing::TestParamInfo<NeedsCase>& c) { return c.param.name; });

TEST(DisplaySession, NoDisplayReasonNamesWhatWasTried) {
  // An empty variable reads as unset, here and in the mixed pairs below.
  EXPECT_EQ(NoDisplayReason(nullptr, nullptr), "neither DISPLAY nor WAYLAND_DISPLAY is set");
  EXPECT_EQ(NoDisplayReason("", ""), "neither DISPLAY nor WAYLAND_DISPLAY is set");
  EXPECT_EQ(NoDisplayReason(":5", nullptr), "cannot connect to DISPLAY=:5");
  EXPECT_EQ(NoDisplayReason("", "wayland-1"), "cannot connect to WAYLAND_DISPLAY=wayland-1");
  EXPECT_EQ(NoDisplayReason(":5", "wayland-1"), "cannot connect to DISPLAY=:5 or WAYLAND_DISPLAY=wayland-1");
}

// The line for platforms that could not start names each platform tried and
// the display it was sent to, never a display it was not sent to.
struct FailureCase {
  const char* name;
  const char* platforms;  // as ChosenPlatforms gives them
  const char* display;
  const char* waylandDisplay;
  const char* expected;
};

class PlatformFailureLine : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PlatformFailureLine, NamesWhatWasTried) {
  const FailureCase& c = GetParam();
  EXPECT_EQ(PlatformFailure(c.platforms, c.display, c.waylandDisplay), c.expected);
}

// The message starts "needs a graphical session" only when every platform tried is an X or Wayland
// one, and "cannot start" otherwise. A display option inside the platform text, such as
// display=:7, is reported instead of DISPLAY. Options after ':' are left out of the platform
// named, and the empty entry after a trailing ';' is not named. A Wayland platform reports
// WAYLAND_DISPLAY even when DISPLAY is good.
const FailureCase failureCases[] = {
    {"DefaultWithNothingSet", "", nullptr, nullptr,
     "needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
    {"DefaultWithStaleDisplay", "", ":5", nullptr, "needs a graphical session (cannot connect to DISPLAY=:5)"},
    {"XNamedWithNothingSet", "xcb", nullptr, nullptr,
     "needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
    {"WaylandNamedWithAGoodDisplay", "wayland", ":0", nullptr,
     "needs a graphical session (Qt platform wayland: WAYLAND_DISPLAY is not set)"},
    {"WaylandNamedWithBoth", "wayland-egl", ":0", "wayland-1",
     "needs a graphical session (Qt platform wayland-egl: cannot connect to WAYLAND_DISPLAY=wayland-1)"},
    {"XNamedWithOnlyWayland", "xcb", nullptr, "wayland-0",
     "needs a graphical session (Qt platform xcb: DISPLAY is not set)"},
    {"XNamedWithItsOwnDisplay", "xcb:foo=1,display=:7", ":0", nullptr,
     "needs a graphical session (Qt platform xcb: cannot connect to X display :7)"},
    {"BothNamed", "xcb;wayland", ":5", nullptr,
     "needs a graphical session (Qt platform xcb: cannot connect to DISPLAY=:5; "
     "Qt platform wayland: WAYLAND_DISPLAY is not set)"},
    {"UnknownPlatform", "foo", ":0", nullptr, "cannot start (Qt platform foo: not installed, or it could not start)"},
    {"UnknownPlatformWithNothingSet", "foo", nullptr, nullptr,
     "cannot start (Qt platform foo: not installed, or it could not start)"},
    {"UnknownAfterX", "xcb;foo:x=1;", ":5", nullptr,
     "cannot start (Qt platform xcb: cannot connect to DISPLAY=:5; "
     "Qt platform foo: not installed, or it could not start)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlatformFailureLine, ::testing::ValuesIn(failureCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
