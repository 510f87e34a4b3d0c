#pragma once

#include <string>

// The eight kinds of character: a skinned model each, and its five clips in its own folder.
namespace characters
{
// The number of nodes in every character's skeleton: room for every kind's arm nodes.
constexpr int kNodeCount = 28;

bool WriteAll(const std::string& root);
} // namespace characters
