// The camera positions reader over mutations of the game's own file.
#include "camera/CameraPositions.h"
#include "support/FuzzDriver.h"

#include <cstdlib>
#include <string>

// Small files of the three blocks beside the game's own, which is too large for the fixed driver's
// every cut.
std::vector<FuzzBytes> FuzzSeeds()
{
    const std::string blocks = "3.5\n1 2 3\t4 5 6\n\n7 8 9\n2.9 10 11 12 13\n14 15\n1\n16 17 18\n";
    const std::string game = "2\n-2000 400 1100\n-2000 400 1700\n3\n-2000 450 1400\n-1983.333 516.6667 1350\n"
                             "-1966.667 583.3334 1300\n1\n-1950 650 1250\n";
    return {FuzzBytes(blocks.begin(), blocks.end()), FuzzBytes(game.begin(), game.end())};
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
