# Particle updates of the stress scene and the decoding of the largest texture; run by hand.
add_game_benchmark(engine_texture_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextureBench.cpp
    LIBS platform_engine PkgConfig::PNG PkgConfig::SQUISH)
target_include_directories(engine_texture_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
