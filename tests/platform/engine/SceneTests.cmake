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
