# Scene objects: per-frame animation and skinning of the default and stress scenes, model cloning
# and bounds.
add_game_benchmark(engine_scene_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SceneBench.cpp
    LIBS platform_engine)
