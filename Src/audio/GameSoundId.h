#pragma once

// The ids of the game-sound list, by record position in DATA/GAME_SOUNDS.txt.
enum GameSoundId
{
    GAME_SOUND_PICKUP = 0,
    GAME_SOUND_CHAIN_BREAK = 1,
    GAME_SOUND_MENU_MOVE = 2,
    GAME_SOUND_MENU_SELECT = 3,
    GAME_SOUND_CHAIN_CUT = 4,
};
