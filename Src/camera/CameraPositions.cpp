/*
 * Parses the camera text in one pass, with a single WordReader moving through the three blocks in
 * file order. ReadBlock takes a count through ReadCount and then that many points, and the first
 * failure ends the whole read with a message in problem. Results gather in local objects and reach
 * the caller only once each block has been read.
 */
#include "camera/CameraPositions.h"

#include "platform/files/WordReader.h"

#include <string>
#include <utility>

namespace
{

enum CountKind
{
    // Written as a whole number but read as a number: its whole part counts.
    COUNT_NUMBER,
    COUNT_WHOLE
};

// Reads a count in the form its block uses and accepts 1 to MAX_COUNT. On failure count may
// already hold a rejected value, so callers must go by the result.
bool ReadCount(WordReader& words, const CountKind kind, int& count)
{
    if (kind == COUNT_WHOLE)
    {
        return words.ReadInt(count) && count >= 1 && count <= CameraPositionsReader::MAX_COUNT;
    }
    float number = 0.0f;
    // Range first: only a number below the cap plus one truncates to a count that fits.
    if (!words.ReadFloat(number) || number < 1.0f ||
        number >= static_cast<float>(CameraPositionsReader::MAX_COUNT + 1))
    {
        return false;
    }
    // The cast drops the fraction: 10000.5 passes the test against 10001 and gives 10000, while
    // 0.9 was refused above rather than becoming 0.
    count = static_cast<int>(number);
    return true;
}

bool ReadBlock(WordReader& words, const CountKind kind, const char* name, std::vector<V3d>& points,
               std::string& problem)
{
    int count = 0;
    if (!ReadCount(words, kind, count))
    {
        problem = std::string("the count of ") + name + " is missing or not a number from 1 to " +
                  std::to_string(CameraPositionsReader::MAX_COUNT);
        return false;
    }
    points.clear();
    // The count has been capped by now, so a wrong number in the text cannot ask for a huge
    // allocation.
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        V3d point;
        if (!words.ReadFloat(point.x) || !words.ReadFloat(point.y) || !words.ReadFloat(point.z))
        {
            // The entry number counts from 0: "entry 2 of 5" means that two points were read and
            // the third failed.
            problem = std::string("the ") + name + " end at entry " + std::to_string(i) + " of " +
                      std::to_string(count) + " or hold a field that is not a number";
            return false;
        }
        points.push_back(point);
    }
    return true;
}

} // namespace

bool CameraPositionsReader::Read(const std::string& text, CameraPositions& positions, std::string& problem)
{
    WordReader words(text);
    std::vector<V3d> stands;
    CameraPositions read;
    // The order of these calls is the order of the blocks in the text, and || stops at the first
    // failure, so problem describes that block.
    if (!ReadBlock(words, COUNT_NUMBER, "stands", stands, problem) ||
        !ReadBlock(words, COUNT_NUMBER, "tour positions", read.tourPositions, problem) ||
        !ReadBlock(words, COUNT_WHOLE, "tour look-at points", read.tourLooks, problem))
    {
        return false;
    }
    read.stands.reserve(stands.size());
    for (const V3d& stand : stands)
    {
        read.stands.push_back(CameraStand{stand.x, stand.y, stand.z});
    }
    // Nothing can fail after this point, so positions is replaced as a whole or not at all.
    positions = std::move(read);
    return true;
}
