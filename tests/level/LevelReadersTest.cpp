/*
 * Feeds short texts to the readers of the level data files and checks which records come out and
 * where reading ends. A call takes one record of fields separated by white space, with line breaks
 * counting as any other space, and returns false when a field is missing or bad. Nothing marks
 * where a record starts, so a reader does not look for the next good one after a failure. The
 * helpers read until the first false and collect what came before it, and the cases sit on both
 * sides of the length, flag and count limits.
 */
#include "level/AssetListReader.h"
#include "level/DynObjProperties.h"
#include "level/LevelFileReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace
{

// A path is stored only after a successful read, so whatever a failed record leaves in the string
// never reaches the result.
std::vector<std::string> ActorAssetPaths(const std::string& text)
{
    AssetListReader reader(text);
    std::vector<std::string> paths;
    std::string path;
    while (reader.ReadActorAsset(path))
    {
        paths.push_back(path);
    }
    return paths;
}

// These records have one word after the id instead of two, and the reader puts "MODELS/" in front
// of it.
std::vector<std::string> DynObjAssetPaths(const std::string& text)
{
    AssetListReader reader(text);
    std::vector<std::string> paths;
    std::string path;
    while (reader.ReadDynObjAsset(path))
    {
        paths.push_back(path);
    }
    return paths;
}

TEST(AssetListReader, JoinsTheWordsAsTheyStandAndStopsAtTheFirstUnreadableField)
{
    // These two words sit on either side of the length limit: 99 characters still fit, 100 do not.
    const std::string longWord(100, 'a');
    const std::string longestWord(99, 'b');
    const struct
    {
        const char* what;
        std::string text;
        // With a word id, "0 x/ a.dff one y/ b.dff 2 z/ c.dff" fails at "one", so even the
        // well-formed z/c.dff behind it is never reached.
        std::vector<std::string> paths;
    } cases[] = {
        {"folder then file", "0 models/actors/ a.dff", {"models/actors/a.dff"}},
        {"a folder without '/' joins directly", "0 models b.dff", {"modelsb.dff"}},
        {"ids ignored, records across lines", "9\nx/ a.dff 9 y/\n\tb.dff", {"x/a.dff", "y/b.dff"}},
        {"a record cut short is dropped", "0 x/ a.dff 1 y/", {"x/a.dff"}},
        {"a word id stops reading", "0 x/ a.dff one y/ b.dff 2 z/ c.dff", {"x/a.dff"}},
        {"99 characters are a word", "0 x/ " + longestWord, {"x/" + longestWord}},
        {"100 characters fail the field", "0 x/ a.dff 1 x/ " + longWord + " 2 z/ c.dff", {"x/a.dff"}},
        {"an empty list", "", {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_THAT(ActorAssetPaths(c.text), ElementsAreArray(c.paths)) << c.what;
    }
    // Repeated entries are kept, and the last id, 7, gives nothing because no word follows it.
    EXPECT_THAT(DynObjAssetPaths("0 box.dff 5 box.dff\n7"), ElementsAre("MODELS/box.dff", "MODELS/box.dff"));
    EXPECT_THAT(DynObjAssetPaths("0 " + longWord), IsEmpty());
}

TEST(DynObjPropertiesReader, TheFirstRecordOfTheTypeWinsAndOnlyExactShapeWordsCount)
{
    // The record of type 7 runs over a line break, and a second one with other values follows, so
    // taking the last match would give BOX, 9 and 9.
    const std::string text = "3 BOX 1 3\n7 SPHERE\n 5 2\n7 BOX 9 9\n8 box 4 6\n9 CYLINDER 30 1\n";
    const struct
    {
        int type;
        bool found;
        ObjShape shape;
        float mass;
        int soundId;
    } cases[] = {
        {7, true, SHAPE_SPHERE, 5.0f, 2},
        {9, true, SHAPE_CYLINDER, 30.0f, 1},
        // A listed type with a lower-case word keeps its mass and sound but names no shape.
        {8, true, SHAPE_NONE, 4.0f, 6},
        // An unlisted type is not found: nothing of the last record read leaks into the result.
        {4, false, SHAPE_NONE, 0.0f, -1},
    };
    for (const auto& c : cases)
    {
        // A fresh result for each case keeps the values of an earlier one from passing as this
        // one's.
        DynObjProperties found;
        EXPECT_EQ(DynObjPropertiesReader::FindType(text, c.type, found), c.found) << c.type;
        EXPECT_EQ(found.shape, c.shape) << c.type;
        EXPECT_FLOAT_EQ(found.mass, c.mass) << c.type;
        EXPECT_EQ(found.soundId, c.soundId) << c.type;
    }

    // A shape word of ten characters fails its record, and the search ends there.
    DynObjProperties found;
    EXPECT_FALSE(DynObjPropertiesReader::FindType("1 CYLINDERXY 3 4\n2 BOX 1 1", 2, found));
    // "CYLINDER9" has nine characters and fits. It names no shape, but its record is read to the
    // end, so the search gets on to type 2.
    EXPECT_TRUE(DynObjPropertiesReader::FindType("1 CYLINDER9 3 4\n2 BOX 1 1", 2, found));
}

std::vector<int> DynObjTypes(const std::string& text)
{
    LevelFileReader reader(text);
    std::vector<int> types;
    LevelDynObjRecord record;
    while (reader.ReadDynObj(record))
    {
        types.push_back(record.type);
    }
    return types;
}

TEST(LevelFileReader, DynamicObjectsTakeOnlyTheDigitsZeroAndOneAsFlags)
{
    // The seven fields are type, x, y, z, yaw and the two flags, here spread over three lines.
    LevelFileReader reader("135 50 29 -3700 21.5\n 0\n1\n");
    LevelDynObjRecord record;
    ASSERT_TRUE(reader.ReadDynObj(record));
    EXPECT_EQ(record.type, 135);
    EXPECT_FLOAT_EQ(record.position.x, 50.0f);
    EXPECT_FLOAT_EQ(record.position.y, 29.0f);
    EXPECT_FLOAT_EQ(record.position.z, -3700.0f);
    EXPECT_FLOAT_EQ(record.yaw, 21.5f);
    EXPECT_EQ(record.startsAwake, 0);
    EXPECT_EQ(record.alwaysSpawn, 1);
    EXPECT_FALSE(reader.ReadDynObj(record));

    const struct
    {
        const char* text;
        // In the second text the record of type 2 has a 2 where its first flag belongs. It is
        // dropped and the valid record of type 3 after it is not read, which leaves only type 1.
        // In "1.5 0 0 0 0 1 1" a type that took the 1 and left .5 for x would still find enough
        // fields for a record, so the empty result shows that a number must take up its whole
        // word.
        std::vector<int> types;
    } cases[] = {
        {"1 0 0 0 0 1 1 2 0 0 0 0 0 0", {1, 2}},
        {"1 0 0 0 0 1 1 2 0 0 0 0 2 0 3 0 0 0 0 0 0", {1}},
        {"1 0 0 0 0 1 1 2 0 0 0 0 0 -1", {1}},
        {"1 0 0 0 0 1 1 2 0 0 x 0 0 0 3 0 0 0 0 0 0", {1}},
        {"1 0 0 0 0 1 1 2 0 0 0 0 0", {1}},
        {"1.5 0 0 0 0 1 1", {}},
        {"1 0 0 inf 0 1 1", {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_THAT(DynObjTypes(c.text), ElementsAreArray(c.types)) << c.text;
    }
}

// Two kinds of wrong word are told apart. "Box" is short enough but not exact, so its record is
// kept with SHAPE_NONE and reading goes on; a word that is too long ends the reading.
TEST(LevelFileReader, StaticsTakeTheExactShapeWordsAndBoundedModelNames)
{
    const std::string longestModel(247, 'm');
    const std::string text = "1 a.dff BOX\n2 b.dff\nSPHERE 3 c.dff CYLINDER 4 d.dff Box 5 " + longestModel +
                             " BOX 6 " + longestModel + "x BOX 7 g.dff BOX";
    LevelFileReader reader(text);
    const struct
    {
        int id;
        const char* model;
        ObjShape shape;
    } expected[] = {{1, "a.dff", SHAPE_BOX},
                    {2, "b.dff", SHAPE_SPHERE},
                    {3, "c.dff", SHAPE_CYLINDER},
                    {4, "d.dff", SHAPE_NONE},
                    {5, longestModel.c_str(), SHAPE_BOX}};
    for (const auto& e : expected)
    {
        LevelStaticRecord record;
        ASSERT_TRUE(reader.ReadStatic(record)) << e.id;
        EXPECT_EQ(record.id, e.id);
        EXPECT_EQ(record.model, e.model);
        EXPECT_EQ(record.shape, e.shape) << e.id;
    }
    // A 248-character model word ends the file.
    LevelStaticRecord record;
    EXPECT_FALSE(reader.ReadStatic(record));
    // Ten characters are too many for a shape word here as well, so the record fails instead of
    // coming back with SHAPE_NONE.
    EXPECT_FALSE(LevelFileReader("1 a.dff CYLINDERXY").ReadStatic(record));
}

TEST(LevelFileReader, ActorsAndWaypointsReadUntilTheFirstBadField)
{
    LevelFileReader actors("7 -1960 45\n2250 0 6 -1760 x 1050 1 5 0 0 0 0");
    LevelActorRecord actor;
    ASSERT_TRUE(actors.ReadActor(actor));
    EXPECT_EQ(actor.kind, 7);
    EXPECT_FLOAT_EQ(actor.position.x, -1960.0f);
    EXPECT_FLOAT_EQ(actor.position.z, 2250.0f);
    EXPECT_EQ(actor.route, 0);
    // The second record has a good kind, 6, and a good x, -1760, before the word "x" fails as its
    // y. None of that may show in actor, so the record must be handed over only when it is
    // complete.
    EXPECT_FALSE(actors.ReadActor(actor));
    EXPECT_EQ(actor.kind, 7) << "a failed record leaves the last one as it was";

    const struct
    {
        const char* text;
        bool read;
        int count;
    } counts[] = {{"2", true, 2},           {"0", true, 0},   {"10000", true, 10000}, {"10001", false, 0},
                  {"1000000000", false, 0}, {"-3", false, 0}, {"two", false, 0},      {"", false, 0}};
    for (const auto& c : counts)
    {
        // Starting from 0 shows that a refused count leaves the variable alone. The return value
        // is what tells the valid text "0" from a failure.
        int count = 0;
        EXPECT_EQ(LevelFileReader(c.text).ReadRouteCount(count), c.read) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }

    // The text starts straight with a waypoint, without the route count that is read first from a
    // whole file. Each record is a route and a point, and routes need not come in ascending order:
    // 1 is followed by 0.
    LevelFileReader points("1\n10 0 10 0 5\n0 5");
    WaypointRecord point;
    ASSERT_TRUE(points.ReadWaypoint(point));
    EXPECT_EQ(point.route, 1);
    EXPECT_FLOAT_EQ(point.point.z, 10.0f);
    ASSERT_TRUE(points.ReadWaypoint(point));
    EXPECT_EQ(point.route, 0);
    // The text ends here, which gives the same false as a bad field does.
    EXPECT_FALSE(points.ReadWaypoint(point));
}

} // namespace
