#include "game/Game.h"

// The level load and reset: filled in with the play frame.
bool Game::LoadFirstLevel()
{
    return false;
}

bool Game::ResetLevel()
{
    return false;
}

void Game::CreateRaceDoors() {}
