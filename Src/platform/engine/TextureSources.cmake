# Images, textures, texture dictionaries, the raster charset and particles.
target_sources(platform_engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Charset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Texture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextureDictionary.cpp)
