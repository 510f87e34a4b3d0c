# add_game_test(<name> SOURCES <files...> LIBS <targets...> [DISPLAY] [PREFIX <prefix>])
# Builds one GoogleTest executable and registers its cases with CTest. Tests run with SDL's dummy
# video driver and OpenAL's null backend, so they need no display and no sound card; a DISPLAY test
# (drawing) keeps the X display that ./test starts under xvfb-run. PREFIX goes in front of every case's
# name, for one source built twice.
function(add_game_test name)
    cmake_parse_arguments(TEST "DISPLAY" "PREFIX" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${TEST_SOURCES})
    target_link_libraries(${name} PRIVATE ${TEST_LIBS} GTest::gtest_main GTest::gmock)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    set(environment "ALSOFT_DRIVERS=null" "SDL_AUDIODRIVER=dummy" "VEXA_NO_MODAL=1"
        "VEXA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
    if(TEST_DISPLAY)
        set(labels display)
    else()
        list(APPEND environment "SDL_VIDEODRIVER=dummy")
        set(labels logic)
    endif()
    # CMake 3.25 splits a list-valued ENVIRONMENT of discovered tests into separate properties, so
    # the environment goes in front of the test command instead.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${environment}")
    gtest_discover_tests(${name}
        TEST_PREFIX "${TEST_PREFIX}"
        DISCOVERY_TIMEOUT 120
        PROPERTIES LABELS "${labels}" TIMEOUT 300)
endfunction()

# add_game_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(add_game_benchmark name)
    cmake_parse_arguments(BENCH "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${BENCH_SOURCES})
    target_link_libraries(${name} PRIVATE ${BENCH_LIBS} benchmark::benchmark_main)
endfunction()
