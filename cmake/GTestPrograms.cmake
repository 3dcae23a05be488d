# corvanel_gtests(<target> [COST <n>] [<gtest_discover_tests options>...]): the tests of one
# GoogleTest program. Natively each case is a test of its own. Where starting a program costs more
# than most of its cases do (under qemu or node, or with the sanitizers' start-up), each program is
# one test instead that runs every case in one process; COST then starts the longest programs
# first, so that the others run beside them rather than after them.
if(CMAKE_CROSSCOMPILING)
  set(one_test_per_program ON)
else()
  set(one_test_per_program OFF)
endif()
option(CORVANEL_TESTS_PER_PROGRAM "Run each GoogleTest program as one test" ${one_test_per_program})

# CORVANEL_LEFT_OUT_TESTS, a GoogleTest filter, names the cases a build cannot run.
function(corvanel_gtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "COST" "")
  if(NOT CORVANEL_TESTS_PER_PROGRAM)
    if(CORVANEL_LEFT_OUT_TESTS)
      list(APPEND arg_UNPARSED_ARGUMENTS TEST_FILTER ${CORVANEL_LEFT_OUT_TESTS})
    endif()
    gtest_discover_tests(${target} ${arg_UNPARSED_ARGUMENTS})
    return()
  endif()
  set(filter)
  if(CORVANEL_LEFT_OUT_TESTS)
    set(filter --gtest_filter=${CORVANEL_LEFT_OUT_TESTS})
  endif()
  add_test(NAME ${target} COMMAND ${target} ${filter})
  if(arg_COST)
    set_tests_properties(${target} PROPERTIES COST ${arg_COST})
  endif()
endfunction()
