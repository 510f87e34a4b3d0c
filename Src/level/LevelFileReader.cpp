/*
 * Parses the level text field by field through one shared WordReader, so calls must follow the
 * order of the file: the route count first, then the waypoints. Each record is built in a local
 * and copied out only after its last field succeeds, which leaves the caller's record unchanged on
 * failure.
 */
#include "level/LevelFileReader.h"

LevelFileReader::LevelFileReader(const std::string& text) : words(text) {}

bool LevelFileReader::ReadDynObj(LevelDynObjRecord& record)
{
    LevelDynObjRecord read;
    if (!words.ReadInt(read.type) || !ReadPoint(read.position) || !words.ReadFloat(read.yaw) ||
        !ReadFlag(read.startsAwake) || !ReadFlag(read.alwaysSpawn))
    {
        return false;
    }
    record = read;
    return true;
}

bool LevelFileReader::ReadStatic(LevelStaticRecord& record)
{
    LevelStaticRecord read;
    if (!words.ReadInt(read.id) || !words.ReadWord(read.model, MAX_STATIC_MODEL_LENGTH) ||
        !words.ReadWord(word, MAX_SHAPE_WORD_LENGTH))
    {
        return false;
    }
    // An unknown shape word does not fail the record; the shape just stays SHAPE_NONE.
    ObjShapeFromWord(word, read.shape);
    record = read;
    return true;
}

bool LevelFileReader::ReadActor(LevelActorRecord& record)
{
    LevelActorRecord read;
    if (!words.ReadInt(read.kind) || !ReadPoint(read.position) || !words.ReadInt(read.route))
    {
        return false;
    }
    record = read;
    return true;
}

bool LevelFileReader::ReadRouteCount(int& count)
{
    int read = 0;
    if (!words.ReadInt(read) || read < 0 || read > MAX_ROUTE_COUNT)
    {
        return false;
    }
    count = read;
    return true;
}

bool LevelFileReader::ReadWaypoint(WaypointRecord& record)
{
    WaypointRecord read;
    if (!words.ReadInt(read.route) || !ReadPoint(read.point))
    {
        return false;
    }
    record = read;
    return true;
}

bool LevelFileReader::ReadPoint(V3d& point)
{
    // A failure at y or z leaves the earlier coordinates written, which does no harm because
    // callers pass a point inside their local record.
    return words.ReadFloat(point.x) && words.ReadFloat(point.y) && words.ReadFloat(point.z);
}

bool LevelFileReader::ReadFlag(std::uint8_t& flag)
{
    int value = 0;
    // Checked as an int before narrowing: 256 would otherwise become 0 in a byte.
    if (!words.ReadInt(value) || (value != 0 && value != 1))
    {
        return false;
    }
    flag = static_cast<std::uint8_t>(value);
    return true;
}
