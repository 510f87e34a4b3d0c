# Drawing: frames per second of the default level and the stress scene in a real window (xvfb-run).
add_game_benchmark(engine_draw_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DrawBench.cpp
    LIBS platform_engine platform_win)
target_include_directories(engine_draw_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
