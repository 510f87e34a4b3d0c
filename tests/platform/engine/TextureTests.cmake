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

# The image readers' fuzz targets, seeded by small valid files made in memory and, for PNG, the
# default content's textures. The PNG target watches the size of every allocation a decode makes.
set(image_readers
    ${PROJECT_SOURCE_DIR}/Src/platform/engine/BmpImage.cpp
    ${PROJECT_SOURCE_DIR}/Src/platform/engine/DdsImage.cpp
    ${PROJECT_SOURCE_DIR}/Src/platform/engine/Image.cpp
    ${PROJECT_SOURCE_DIR}/Src/platform/engine/PngImage.cpp)
set(image_libs platform_engine PkgConfig::PNG PkgConfig::SQUISH PkgConfig::SDL2 PkgConfig::ZLIB)
add_fuzz_target(engine_imagebmp_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageBmpFuzzTarget.cpp READERS ${image_readers} LIBS ${image_libs})
add_fuzz_target(engine_imagepng_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImagePngFuzzTarget.cpp ${PROJECT_SOURCE_DIR}/bench/actors/AllocationCounter.cpp
    INCLUDES ${PROJECT_SOURCE_DIR}/bench
    READERS ${image_readers} LIBS ${image_libs}
    SEEDS textures/*.png)
add_fuzz_target(engine_dds_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DdsFuzzTarget.cpp READERS ${image_readers} LIBS ${image_libs})
