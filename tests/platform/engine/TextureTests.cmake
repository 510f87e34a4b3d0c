# Images, textures, texture dictionaries, the raster charset and particles.
add_game_test(engine_texture_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/CharsetTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DdsReadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ImageReadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TextureCacheTest.cpp
    LIBS platform_engine PkgConfig::PNG PkgConfig::SQUISH)
