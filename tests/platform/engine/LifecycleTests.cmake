# The engine's life cycle and file systems.
add_game_test(engine_lifecycle_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FileSystemTest.cpp LIBS platform_engine)
