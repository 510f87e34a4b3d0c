#pragma once

// What each frame updates and draws.
enum GameState
{
    GAME_STATE_SPLASH = 0,
    GAME_STATE_TITLE = 1,
    GAME_STATE_RELOAD = 2,
    GAME_STATE_PLAYING = 3,
    GAME_STATE_CREDITS = 4,
    GAME_STATE_INSTRUCTIONS = 5,
    GAME_STATE_QUIT = 6,
    GAME_STATE_FIRST_LOAD = 7
};
