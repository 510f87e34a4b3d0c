#include "game/Game.h"

// The pad and the polled keys: filled in with the game's input.
bool Game::InitPad()
{
    return true;
}

dinput::DIJOYSTATE2* Game::PollPad()
{
    return &padReadBuffer;
}

void Game::UpdatePad(float /*dt*/) {}

void Game::UpdateKeyboard(float /*dt*/) {}
