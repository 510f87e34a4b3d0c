# Scene objects, streams, animation and splines.
add_game_test(engine_scene_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/AnimationTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CameraFrustumTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FrameConventionsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SceneFileTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SceneObjectsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SplineTest.cpp
    LIBS platform_engine)

# The scene reader fuzz targets, each a quick test. With clang they are libFuzzer targets started
# from a corpus the engine's own writer makes; otherwise the fixed mutation driver runs them.
foreach(reader Clump World Clip)
    string(TOLOWER "engine_scene_${reader}_fuzz" target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # The readers are built into the target once more, with coverage, so that libFuzzer sees
        # inside them; the library's own copies are then never linked.
        add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/Scene${reader}FuzzTarget.cpp
            ${PROJECT_SOURCE_DIR}/Src/platform/engine/SceneFile.cpp
            ${PROJECT_SOURCE_DIR}/Src/platform/engine/Stream.cpp
            ${PROJECT_SOURCE_DIR}/Src/platform/engine/Geometry.cpp
            ${PROJECT_SOURCE_DIR}/Src/platform/engine/Animation.cpp)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)

        add_executable(${target}_seeds ${CMAKE_CURRENT_LIST_DIR}/Scene${reader}FuzzTarget.cpp
            ${CMAKE_CURRENT_LIST_DIR}/SceneFuzzSeeds.cpp)
        target_include_directories(${target}_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        target_link_libraries(${target}_seeds PRIVATE platform_engine)
        set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${target}_corpus)
        add_test(NAME ${target}_seeds COMMAND ${target}_seeds ${corpus})
        set_tests_properties(${target}_seeds PROPERTIES FIXTURES_SETUP ${target}_corpus LABELS logic)
        set(arguments -runs=100000 -max_len=4096 ${corpus})
    else()
        add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/Scene${reader}FuzzTarget.cpp
            ${PROJECT_SOURCE_DIR}/tests/support/FuzzDriver.cpp)
        set(arguments)
    endif()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE platform_engine)
    add_test(NAME ${target} COMMAND ${target} ${arguments})
    set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" LABELS logic TIMEOUT 120)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED ${target}_corpus)
    endif()
endforeach()
