#include "game/Game.h"

// The race gate and the level end: filled in with the play frame.
void Game::UpdateRaceGate(float /*dt*/) {}

void Game::MoveRaceDoors(float /*dt*/) {}

void Game::CheckLevelEnd(float /*dt*/) {}
