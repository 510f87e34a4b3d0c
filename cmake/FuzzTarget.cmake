# add_fuzz_target(<name> SOURCES <files...> [READERS <files...>] LIBS <targets...> [SEEDS <patterns...>]
#                 [INCLUDES <folders...>] [DEFINITIONS <definitions...>] [SLOW_INPUTS])
# One fuzz target for a reader of outside input, built the same way for every reader.
#   SOURCES  the target's own files: LLVMFuzzerTestOneInput and FuzzSeeds(), its synthetic seeds
#            (tests/support/FuzzDriver.h).
#   READERS  the sources of the code under test. With clang they are compiled into the target once
#            more, with coverage, so that libFuzzer sees inside them; the library's copies are then
#            never linked. With gcc the library's copies serve.
#   LIBS     what the target links.
#   SEEDS    glob patterns of files of the built content, relative to build/data/ (or absolute):
#            seeds beside the synthetic ones.
#   INCLUDES  include folders of SOURCES beyond tests/ and what LIBS give.
#   DEFINITIONS  compile definitions of SOURCES, for one source serving several targets.
#   SLOW_INPUTS  each input goes through files or the audio device: the quick test runs fewer inputs
#            (200 mutations a seed on the driver instead of 2000, 2000 libFuzzer runs instead of
#            100000).
# With gcc the target is a quick test on the fixed mutation driver, which takes the seed files of at
# most 4 KiB. With clang it is a libFuzzer target: a test <name>_seeds writes its seeds into a corpus
# folder and the test <name> runs a fixed number of inputs from there; tools/fuzz.sh runs every target
# for as long as one wants. Every fuzz test carries the label "fuzz", the target fuzz_targets builds
# them all, and a clang build lists them in <build>/fuzz-targets.txt for tools/fuzz.sh. For example:
#   add_fuzz_target(actors_properties_fuzz SOURCES ActorPropertiesFuzzTarget.cpp
#       READERS ${PROJECT_SOURCE_DIR}/Src/actors/ActorProperties.cpp LIBS actors
#       SEEDS DATA/ACTOR_PROPERTIES.txt)
add_custom_target(fuzz_targets)

function(add_fuzz_target name)
    cmake_parse_arguments(FUZZ "SLOW_INPUTS" "" "SOURCES;READERS;LIBS;SEEDS;INCLUDES;DEFINITIONS" ${ARGN})
    set(runs 100000)
    set(mutations)
    if(FUZZ_SLOW_INPUTS)
        set(runs 2000)
        set(mutations --mutations=200)
    endif()
    set(patterns)
    foreach(pattern IN LISTS FUZZ_SEEDS)
        if(IS_ABSOLUTE "${pattern}")
            list(APPEND patterns "${pattern}")
        else()
            list(APPEND patterns "${CMAKE_BINARY_DIR}/data/${pattern}")
        endif()
    endforeach()
    set(support ${PROJECT_SOURCE_DIR}/tests/support)

    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_executable(${name} ${FUZZ_SOURCES} ${FUZZ_READERS})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)

        add_executable(${name}_seeds ${FUZZ_SOURCES} ${support}/FuzzSeedWriter.cpp ${support}/FuzzSeedFiles.cpp)
        target_include_directories(${name}_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests ${FUZZ_INCLUDES})
        target_link_libraries(${name}_seeds PRIVATE ${FUZZ_LIBS})
        target_compile_definitions(${name}_seeds PRIVATE ${FUZZ_DEFINITIONS})
        add_dependencies(fuzz_targets ${name}_seeds)

        set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
        add_test(NAME ${name}_seeds COMMAND ${name}_seeds ${corpus} ${patterns})
        set_tests_properties(${name}_seeds PROPERTIES FIXTURES_SETUP ${name}_corpus LABELS "logic;fuzz")
        add_test(NAME ${name} COMMAND ${name} -runs=${runs} -max_len=4096 ${corpus})
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_corpus)

        set_property(GLOBAL APPEND_STRING PROPERTY VEXA_FUZZ_TARGETS
            "${name}\t$<TARGET_FILE:${name}>\t$<TARGET_FILE:${name}_seeds>\t${patterns}\n")
    else()
        add_executable(${name} ${FUZZ_SOURCES} ${support}/FuzzDriver.cpp ${support}/FuzzSeedFiles.cpp)
        add_test(NAME ${name} COMMAND ${name} ${mutations} ${patterns})
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${FUZZ_INCLUDES})
    target_link_libraries(${name} PRIVATE ${FUZZ_LIBS})
    target_compile_definitions(${name} PRIVATE ${FUZZ_DEFINITIONS})
    add_dependencies(fuzz_targets ${name})
    if(patterns)
        add_dependencies(${name} game_data)
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
        LABELS "logic;fuzz" TIMEOUT 120)
endfunction()

# The list tools/fuzz.sh reads, one target a line: name, fuzzer, seed writer, seed patterns (";"
# between them), tab-separated. Written once every target has been added.
function(write_fuzz_target_list)
    get_property(lines GLOBAL PROPERTY VEXA_FUZZ_TARGETS)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}")
endfunction()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    cmake_language(DEFER CALL write_fuzz_target_list)
endif()
