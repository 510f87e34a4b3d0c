#pragma once

#include "level/ObjShape.h"
#include "platform/engine/EngineTypes.h"
#include "platform/files/WordReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr const char* LEVEL_DYNOBJS_PATH = "DATA/LEVEL_DYNOBJS.TXT";
constexpr const char* LEVEL_STATICS_PATH = "DATA/LEVEL_STATICS.TXT";
constexpr const char* LEVEL_ACTORS_PATH = "DATA/LEVEL_ACTORS.TXT";
constexpr const char* WAYPOINTS_PATH = "DATA/WAYPOINTS.TXT";

// A movable prop: its type (model index and properties key), place, turn and the two flags.
struct LevelDynObjRecord
{
    int type = 0;
    V3d position;
    float yaw = 0.0f;
    std::uint8_t startsAwake = 0;
    std::uint8_t alwaysSpawn = 0;
};

// A static collision object; it stands where its model file puts it.
struct LevelStaticRecord
{
    int id = 0;
    std::string model;
    ObjShape shape = SHAPE_NONE; // SHAPE_NONE for a shape word that is none of the three
};

// A pedestrian or pursuer: its kind (model index and properties key), place and route number.
struct LevelActorRecord
{
    int kind = 0;
    V3d position;
    int route = 0;
};

// One point of a numbered route.
struct WaypointRecord
{
    int route = 0;
    V3d point;
};

// Reads the four level files: whitespace-separated fields in any layout of lines, no comments. Each
// read takes one record; it fails at the first field that cannot be read (the end of the text, a
// value that is not of its type, a word longer than its limit), and the caller ends the file there,
// dropping that partial record.
class LevelFileReader
{
public:
    // A static model word leaves room for "Models/" in a 254-character path.
    static constexpr std::size_t MAX_STATIC_MODEL_LENGTH = 247;
    static constexpr std::size_t MAX_SHAPE_WORD_LENGTH = 9;
    // More routes than any level could walk: a larger count is a damaged file, not an allocation.
    static constexpr int MAX_ROUTE_COUNT = 10000;

    explicit LevelFileReader(const std::string& text);

    // "DATA/LEVEL_DYNOBJS.TXT": type, x, y, z, yaw, starts awake, always spawn. A flag is 0 or 1;
    // any other value fails the record.
    bool ReadDynObj(LevelDynObjRecord& record);
    // "DATA/LEVEL_STATICS.TXT": id, model word, shape word.
    bool ReadStatic(LevelStaticRecord& record);
    // "DATA/LEVEL_ACTORS.TXT": kind, x, y, z, route.
    bool ReadActor(LevelActorRecord& record);
    // "DATA/WAYPOINTS.TXT" opens with the route count; a count below 0 or above MAX_ROUTE_COUNT fails.
    bool ReadRouteCount(int& count);
    // Then route, x, y, z per point.
    bool ReadWaypoint(WaypointRecord& record);

private:
    bool ReadPoint(V3d& point);
    bool ReadFlag(std::uint8_t& flag);

    WordReader words;
    std::string word;
};
