#pragma once

#include <string>
#include <vector>

// Hooks for tests of the physics layer: while a trace runs, every release of a controller
// ("releaseController"), an actor ("releaseActor"), the scene ("releaseScene") and the SDK
// ("release") is recorded in order. Only tests include this header.
namespace physics_test
{

void StartReleaseTrace();
void StopReleaseTrace();
const std::vector<std::string>& ReleaseTrace();

// The layer's side.
void RecordRelease(const char* operation);

} // namespace physics_test
