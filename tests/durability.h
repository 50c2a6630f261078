#pragma once
// The power-cut, file-system and permission tests need root, loop devices
// and a few tools. Where they cannot run they are skipped, unless the run
// asks for them (KORVINTA_REQUIRE_DURABILITY=1, set by CI): then a case that
// cannot run fails, so a skip never passes for a pass.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline bool DurabilityTestsRequired() {
  const char* value = std::getenv("KORVINTA_REQUIRE_DURABILITY");
  return value != nullptr && std::string(value) == "1";
}

// Ends the current case as skipped, or as failed when the run requires it.
#define SKIP_UNLESS_DURABILITY_REQUIRED(why)                                                        \
  do {                                                                                              \
    if (DurabilityTestsRequired()) FAIL() << "cannot run (KORVINTA_REQUIRE_DURABILITY=1): " << why; \
    GTEST_SKIP() << why;                                                                            \
  } while (false)
