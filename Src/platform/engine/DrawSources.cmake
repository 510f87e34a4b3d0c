# Drawing: the GL context on the shell's window, cameras in update, meshes, sprites, 2D and render
# states, with a trace of every call for tests.
target_sources(platform_engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CameraUpdate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawMath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawTrace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlFlatDrawing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlMeshes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlPrograms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlRenderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlRenderTargets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlWorldSectors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Im2D.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenderState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewVolume.cpp)
target_link_libraries(platform_engine PRIVATE platform_win PkgConfig::EPOXY PkgConfig::SDL2 PkgConfig::PNG)
