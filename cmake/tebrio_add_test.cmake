# tebrio_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [OWN_MAIN]
#                 [LIST_WHEN_RUN] [PROPERTIES name value ...])
# Without OWN_MAIN the binary gets GoogleTest's main. LIST_WHEN_RUN lists the binary's tests
# when they run rather than when it is built: a cross-built binary starts only under its
# emulator (wine), which is ready only once the test command has set up its prefix.
# Test binaries live in the program folder so that they find locale/ and fonts/ there.
function(tebrio_add_test name)
  cmake_parse_arguments(T "OWN_MAIN;LIST_WHEN_RUN" "TIMEOUT" "SOURCES;LIBS;LABELS;PROPERTIES"
                        ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock tebrio_strict)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_dependencies(${name} tebrio_data_files)
  set(discovery DISCOVERY_TIMEOUT 60)
  if(T_LIST_WHEN_RUN)
    set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${TEBRIO_PROGRAM_DIR}
    ${discovery}
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
               ENVIRONMENT "TEBRIO_PROGRAM_DIR=${TEBRIO_PROGRAM_DIR}"
               ENVIRONMENT_MODIFICATION "TEBRIO_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}"
               ${T_PROPERTIES})
endfunction()
