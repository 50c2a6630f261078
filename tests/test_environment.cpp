// Linked into every test program: tests run headless and silent however they are
// started (ctest, a debugger, by hand), unless a test asks for something else first.
#include <cstdlib>

namespace {
struct TestEnvironment {
  TestEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
};
const TestEnvironment testEnvironment;
}  // namespace

// The font and desktop libraries under Qt keep caches for the life of the process;
// leaks of our own code are still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n"
         "leak:libSDL2\n";
}
