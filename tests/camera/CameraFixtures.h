#pragma once

#include "camera/GameCamera.h"
#include "support/TempDirectory.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace camera_test
{

// A positions file of the three blocks, each count written as a whole number.
inline std::string PositionsText(const std::vector<V3d>& stands, const std::vector<V3d>& tourPositions,
                                 const std::vector<V3d>& tourLooks)
{
    std::ostringstream out;
    for (const std::vector<V3d>* block : {&stands, &tourPositions, &tourLooks})
    {
        out << block->size() << "\n";
        for (const V3d& point : *block)
        {
            out << point.x << " " << point.y << " " << point.z << "\n";
        }
    }
    return out.str();
}

// The camera as the game makes it at start-up, from a positions file in a fresh data folder.
inline std::unique_ptr<GameCamera> MakeCamera(const std::string& fileText, const int width = 1024,
                                              const int height = 768)
{
    TempDirectory folder;
    folder.Write(GameCamera::POSITIONS_PATH, fileText);
    folder.Enter();
    return std::make_unique<GameCamera>(width, height, 1);
}

inline const Matrix& CameraMatrix(const GameCamera& camera)
{
    return *FrameGetMatrix(CameraGetFrame(camera.GetRwCamera()));
}

} // namespace camera_test
