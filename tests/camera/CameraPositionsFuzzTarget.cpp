// The camera positions reader over mutations of the game's own file.
#include "camera/CameraPositions.h"
#include "platform/files/WordReader.h"
#include "support/FuzzDriver.h"

#include <cstdlib>
#include <string>

std::vector<FuzzBytes> FuzzSeeds()
{
    std::string text;
    if (!WordReader::LoadText(std::string(GAME_DATA_DIR) + "/DATA/CAMERA_POSITIONS.txt", text))
    {
        return {};
    }
    return {FuzzBytes(text.begin(), text.end())};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CameraPositions positions;
    std::string problem;
    if (!CameraPositionsReader::Read(text, positions, problem))
    {
        return 0;
    }
    // What the camera relies on: at least one entry of each block, none beyond the cap.
    const std::size_t cap = CameraPositionsReader::MAX_COUNT;
    if (positions.stands.empty() || positions.tourPositions.empty() || positions.tourLooks.empty() ||
        positions.stands.size() > cap || positions.tourPositions.size() > cap ||
        positions.tourLooks.size() > cap)
    {
        std::abort();
    }
    return 0;
}
