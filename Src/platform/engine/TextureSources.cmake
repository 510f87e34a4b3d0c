# Images, textures, texture dictionaries, the raster charset and particles.
target_sources(platform_engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BmpImage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Charset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DdsImage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Emitter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EmitterClass.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParticleAtomic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParticleClass.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParticleTank.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PngImage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PropertyTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Texture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextureDictionary.cpp)
# The BMP reader is SDL's; PNG goes through libpng over zlib; DXT blocks are decoded by libsquish.
target_link_libraries(platform_engine PRIVATE PkgConfig::SDL2 PkgConfig::PNG PkgConfig::ZLIB PkgConfig::SQUISH)
