# One library target per folder. Sources are picked up from the folder itself so
# that adding a file needs no build edit.
function(korvinta_folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    korvinta_warnings(${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  else()
    # A folder that holds headers only.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# One GoogleTest executable per test folder, registered with CTest as two tests
# that each run every case once in one process: `<target>.whole` in the written
# order and `<target>.shuffled` in a random order, so a case that depends on what
# another left behind fails in one of them. gtest picks the shuffle's seed and
# prints it first ("Randomizing tests' orders with a seed of N"); replay with
# `--gtest_shuffle --gtest_random_seed=N`. Each run writes a JUnit-style report
# naming every case to test-reports/ in the build folder.
function(korvinta_test_folder target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/test_environment.cpp)
  korvinta_warnings(${target})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
  # The two runs go side by side, and the program writes files beside itself
  # (the built-in ringtones): the shuffled run starts from a hard link in a
  # folder of its own.
  set(shuffled ${CMAKE_CURRENT_BINARY_DIR}/shuffled/${target})
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/shuffled
                     COMMAND ${CMAKE_COMMAND} -E create_hardlink $<TARGET_FILE:${target}> ${shuffled})
  set(reports ${CMAKE_BINARY_DIR}/test-reports)
  add_test(NAME ${target}.whole COMMAND ${target} --gtest_output=xml:${reports}/${target}.whole.xml)
  add_test(NAME ${target}.shuffled COMMAND ${shuffled} --gtest_shuffle
                                           --gtest_output=xml:${reports}/${target}.shuffled.xml
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shuffled)
endfunction()
