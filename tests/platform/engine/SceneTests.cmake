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

# The scene readers' fuzz targets: in memory from the first chunk of their type, seeded by the engine's
# own writer and the default content; and through a file, as the game opens its models.
set(scene_readers
    ${PROJECT_SOURCE_DIR}/Src/platform/engine/SceneFile.cpp
    ${PROJECT_SOURCE_DIR}/Src/platform/engine/Stream.cpp
    ${PROJECT_SOURCE_DIR}/Src/platform/engine/Geometry.cpp
    ${PROJECT_SOURCE_DIR}/Src/platform/engine/Animation.cpp)
add_fuzz_target(engine_scene_clump_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SceneClumpFuzzTarget.cpp
    READERS ${scene_readers}
    LIBS platform_engine
    SEEDS models/*.dff models/actors/*.dff)
add_fuzz_target(engine_scene_world_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SceneWorldFuzzTarget.cpp
    READERS ${scene_readers}
    LIBS platform_engine
    SEEDS models/WORLD/*.bsp)
add_fuzz_target(engine_scene_clip_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SceneClipFuzzTarget.cpp
    READERS ${scene_readers}
    LIBS platform_engine
    SEEDS models/anims/clef/*.anm)
add_fuzz_target(engine_scene_file_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SceneFileFuzzTarget.cpp
    READERS ${scene_readers}
        ${PROJECT_SOURCE_DIR}/Src/platform/engine/FileSystem.cpp
        ${PROJECT_SOURCE_DIR}/Src/platform/files/PathResolver.cpp
    LIBS platform_engine
    SEEDS models/prop_*.dff models/actors/actor_granny.dff models/WORLD/*.bsp models/anims/grannies/walk.anm
    SLOW_INPUTS)
