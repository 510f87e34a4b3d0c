#pragma once

#include <string>

// Writes the level's text files (the lists the game reads at start-up and at every level load)
// below root, from the layout.
namespace data_files
{
bool WriteAll(const std::string& root);
} // namespace data_files
