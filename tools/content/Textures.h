#pragma once

#include <string>

// Every image the game reads by name: front-end screens and buttons, the play HUD, cards and
// banners, digits, particle sprites, and the model and world surfaces.
namespace textures
{
bool WriteAll(const std::string& root);
} // namespace textures
