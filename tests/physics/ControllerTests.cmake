# Tests of the controllers the physics world makes for actors and chain links, and of model bounds.
add_game_test(physics_controller_tests
    SOURCES ControllerTest.cpp
    LIBS physics actors platform_engine)
