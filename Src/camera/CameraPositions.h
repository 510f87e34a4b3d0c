#pragma once

#include "camera/CameraStand.h"
#include "platform/engine/EngineTypes.h"

#include <string>
#include <vector>

// The contents of "DATA/CAMERA_POSITIONS.txt": the follow camera's stands, then the intro tour's
// position points and look-at points.
struct CameraPositions
{
    std::vector<CameraStand> stands;
    std::vector<V3d> tourPositions;
    std::vector<V3d> tourLooks;
};

// Reads the camera positions text: three blocks, each a count and that many x y z triples, numbers
// separated by any white space. The first two counts are numbers whose whole part counts (3.5 gives
// three entries); the third is a whole number. Nothing after the third block is read.
class CameraPositionsReader
{
public:
    // The follow camera and the tour need at least one point of each block; more than this is no
    // file written for the game.
    static constexpr int MAX_COUNT = 10000;

    // False, with positions untouched and problem saying what is wrong, when a count is missing, not
    // a number or outside 1 to MAX_COUNT, or when a block is cut short or holds a field that is not
    // a finite number.
    static bool Read(const std::string& text, CameraPositions& positions, std::string& problem);
};
