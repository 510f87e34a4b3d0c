# Scene objects, streams, animation and splines.
target_sources(platform_engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Raster.cpp)
