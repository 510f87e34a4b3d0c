# Drawing: the trace and projection without a display, and real drawing into a window under Xvfb.
add_game_test(engine_draw_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DrawTraceTest.cpp
    LIBS platform_engine platform_win)
add_game_test(engine_draw_display_tests DISPLAY
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DrawDisplayTest.cpp
    LIBS platform_engine platform_win)
