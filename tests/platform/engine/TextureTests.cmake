# Images, textures, texture dictionaries, the raster charset and particles.
add_game_test(engine_texture_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/CharsetTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DdsReadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ImageReadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ParticleEmitterTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ParticleTankTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TextureCacheTest.cpp
    LIBS platform_engine PkgConfig::PNG PkgConfig::SQUISH)

# The image reader fuzz targets: libFuzzer with clang, else the fixed mutation driver; either way a
# quick test.
foreach(reader ImageBmp ImagePng Dds)
    string(TOLOWER "engine_${reader}_fuzz" target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${reader}FuzzTarget.cpp)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        set(arguments -runs=20000 -max_len=4096)
    else()
        add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${reader}FuzzTarget.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ImageFuzzDriver.cpp)
        set(arguments)
    endif()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE platform_engine PkgConfig::PNG PkgConfig::SQUISH)
    add_test(NAME ${target} COMMAND ${target} ${arguments})
    set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" LABELS logic TIMEOUT 120)
endforeach()
