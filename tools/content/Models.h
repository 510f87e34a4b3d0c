#pragma once

#include <string>

class MeshBuilder;

// The level's model files: props, static collision models, the reflecting surfaces and the world.
namespace models
{
// One clump of one atomic on its root frame (placed at x, y, z); false when it cannot be written.
bool WriteSingleAtomicClump(const MeshBuilder& mesh, float x, float y, float z, const std::string& path);
bool WriteProps(const std::string& root);
bool WriteStatics(const std::string& root);
bool WriteMirrors(const std::string& root);
bool WriteWorld(const std::string& root);
} // namespace models
