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

# The scene reader fuzz targets: libFuzzer with clang, else the fixed mutation driver; either way a
# quick test.
foreach(reader Clump World Clip)
    string(TOLOWER "engine_scene_${reader}_fuzz" target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/Scene${reader}FuzzTarget.cpp)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        set(arguments -runs=20000 -max_len=4096)
    else()
        add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/Scene${reader}FuzzTarget.cpp
            ${CMAKE_CURRENT_LIST_DIR}/SceneFuzzDriver.cpp)
        set(arguments)
    endif()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE platform_engine)
    add_test(NAME ${target} COMMAND ${target} ${arguments})
    set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" LABELS logic TIMEOUT 120)
endforeach()
