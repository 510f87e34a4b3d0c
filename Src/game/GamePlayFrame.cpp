#include "game/Game.h"

// One frame of play: filled in with the play frame.
void Game::UpdatePlay(float /*dt*/) {}
