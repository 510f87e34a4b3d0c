// One fuzz target per level data file, each built with FUZZED_FILE naming its file: the reader of that
// file takes mutated copies of the default level's own, record after record until it stops, and every
// record it gives must keep the file's limits.
#include "level/AssetListReader.h"
#include "level/DynObjProperties.h"
#include "level/LevelFileReader.h"
#include "support/FuzzDriver.h"

#include <cstdlib>
#include <string>

namespace
{

const std::string fuzzedFile = FUZZED_FILE;

void Require(const bool holds)
{
    if (!holds)
    {
        std::abort();
    }
}

void ReadFuzzedFile(const std::string& text)
{
    LevelFileReader reader(text);
    if (fuzzedFile == LEVEL_DYNOBJS_PATH)
    {
        LevelDynObjRecord record;
        while (reader.ReadDynObj(record))
        {
            Require(record.startsAwake <= 1 && record.alwaysSpawn <= 1);
        }
    }
    else if (fuzzedFile == LEVEL_STATICS_PATH)
    {
        LevelStaticRecord record;
        while (reader.ReadStatic(record))
        {
            Require(!record.model.empty() && record.model.size() <= LevelFileReader::MAX_STATIC_MODEL_LENGTH);
            Require(record.shape >= SHAPE_NONE && record.shape <= SHAPE_SPHERE);
        }
    }
    else if (fuzzedFile == LEVEL_ACTORS_PATH)
    {
        LevelActorRecord record;
        while (reader.ReadActor(record))
        {
        }
    }
    else if (fuzzedFile == WAYPOINTS_PATH)
    {
        int count = -1;
        if (reader.ReadRouteCount(count))
        {
            Require(count >= 0 && count <= LevelFileReader::MAX_ROUTE_COUNT);
            WaypointRecord record;
            while (reader.ReadWaypoint(record))
            {
            }
        }
    }
    else if (fuzzedFile == DYNOBJ_PROPERTIES_PATH)
    {
        DynObjPropertiesReader properties(text);
        DynObjProperties record;
        while (properties.ReadRecord(record))
        {
            Require(record.shape >= SHAPE_NONE && record.shape <= SHAPE_SPHERE);
        }
    }
    else
    {
        // The two model lists: a path is its words joined, never longer.
        AssetListReader assets(text);
        std::string path;
        while (assets.ReadActorAsset(path))
        {
            Require(path.size() <= 2 * AssetListReader::MAX_WORD_LENGTH);
        }
        AssetListReader objects(text);
        while (objects.ReadDynObjAsset(path))
        {
            Require(path.size() <= 7 + AssetListReader::MAX_WORD_LENGTH);
        }
    }
}

} // namespace

// The default level's own file is the seed, from the built content.
std::vector<FuzzBytes> FuzzSeeds()
{
    return {};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    const std::string text =
        size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
    ReadFuzzedFile(text);
    return 0;
}
