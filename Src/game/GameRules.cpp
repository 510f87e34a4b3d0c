#include "game/Game.h"

// The chain rules: filled in with the play frame.
void Game::SeparateActors() {}

void Game::PickUpActors(Actor* /*centre*/) {}

void Game::CutEnemyChains(Actor* /*centre*/) {}

void Game::BreakOverstretchedChains() {}
