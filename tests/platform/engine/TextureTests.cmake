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

# The image reader fuzz targets, each a quick test. With clang they are libFuzzer targets started
# from a corpus of small valid files; otherwise the fixed mutation driver runs them.
foreach(reader ImageBmp ImagePng Dds)
    string(TOLOWER "engine_${reader}_fuzz" target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # The readers are built into the target once more, with coverage, so that libFuzzer sees
        # inside them; the library's own copies are then never linked.
        add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${reader}FuzzTarget.cpp
            ${PROJECT_SOURCE_DIR}/Src/platform/engine/BmpImage.cpp
            ${PROJECT_SOURCE_DIR}/Src/platform/engine/DdsImage.cpp
            ${PROJECT_SOURCE_DIR}/Src/platform/engine/Image.cpp
            ${PROJECT_SOURCE_DIR}/Src/platform/engine/PngImage.cpp)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(${target} PRIVATE PkgConfig::SDL2 PkgConfig::ZLIB)

        add_executable(${target}_seeds ${CMAKE_CURRENT_LIST_DIR}/${reader}FuzzTarget.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ImageFuzzSeeds.cpp)
        target_include_directories(${target}_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        target_link_libraries(${target}_seeds PRIVATE platform_engine PkgConfig::PNG PkgConfig::SQUISH)
        set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${target}_corpus)
        add_test(NAME ${target}_seeds COMMAND ${target}_seeds ${corpus})
        set_tests_properties(${target}_seeds PROPERTIES FIXTURES_SETUP ${target}_corpus LABELS logic)
        set(arguments -runs=100000 -max_len=4096 ${corpus})
    else()
        add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${reader}FuzzTarget.cpp
            ${PROJECT_SOURCE_DIR}/tests/support/FuzzDriver.cpp)
        set(arguments)
    endif()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE platform_engine PkgConfig::PNG PkgConfig::SQUISH)
    # The PNG target watches the size of every allocation a decode makes.
    if(reader STREQUAL "ImagePng")
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/bench/actors/AllocationCounter.cpp)
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
        if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            target_sources(${target}_seeds PRIVATE ${PROJECT_SOURCE_DIR}/bench/actors/AllocationCounter.cpp)
            target_include_directories(${target}_seeds PRIVATE ${PROJECT_SOURCE_DIR}/bench)
        endif()
    endif()
    add_test(NAME ${target} COMMAND ${target} ${arguments})
    set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" LABELS logic TIMEOUT 120)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED ${target}_corpus)
    endif()
endforeach()
