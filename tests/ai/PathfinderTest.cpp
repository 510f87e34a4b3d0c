/*
 * Loads small hand-written area lists into a Pathfinder and checks both what the reader stores and
 * what the point and portal look-ups return. Area builds the text of one area as five lines,
 * LoadAreaText or LoadAreaList turns such text into the areas list, and the tests then read that
 * list and the winding directly. The winding outlives a reload, so a test that needs a certain
 * winding starts with a fresh Pathfinder. Each test that makes a Pathfinder declares its
 * EnteredFolder first, so the folder outlives it.
 */
#include "AIFixtures.h"

#include "ai/Pathfinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using ai_fixtures::EnteredFolder;

// One area: id, polygon, neighbours, portals, radii, each on a line of its own.
std::string Area(const std::string& id, const std::string& polygon, const std::string& neighbours = "1",
                 const std::string& portals = "0,0,0", const std::string& radii = "1")
{
    // The reader fills an area by the order of the values, not by their keys, so this order must
    // stay. An empty argument drops its value and moves the later ones up one place, also across
    // the end of the area.
    return "id=" + id + "\npolygon=" + polygon + "\nneighbours=" + neighbours + "\nportals=" + portals +
           "\nradii=" + radii + "\n";
}

// In x/z the corners run (0,0), (1,0), (1,1), (0,1). As the first area of a fresh pathfinder this
// order gives winding +1.
const char* const UNIT_SQUARE = "0,0,0;1,0,0;1,0,1;0,0,1";

// Compares each coordinate within a few units in the last place; the text tells which point failed
// when one test checks several.
void ExpectPoint(const V3d& actual, const float x, const float y, const float z, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.x, x) << what;
    EXPECT_FLOAT_EQ(actual.y, y) << what;
    EXPECT_FLOAT_EQ(actual.z, z) << what;
}

TEST(AreaListReader, ReadsKeysValuesItemsAndNumbersByTheFileRules)
{
    EnteredFolder folder;
    const struct
    {
        const char* name;
        std::string text;
        // Returns nothing because the ASSERT macros leave by a plain return. A failed one ends
        // only this check, and the loop goes on with the next case.
        std::function<void(const Pathfinder&)> check;
    } cases[] = {
        {"a line whose only '=' comes first is skipped", "=x\n" + Area("3", UNIT_SQUARE),
         [](const Pathfinder& p)
         {
             // Had "=x" counted as a value, it would have taken the id's place and moved all the
             // others down.
             ASSERT_EQ(p.areas.size(), 1u);
             EXPECT_EQ(p.areas[0].id, 3);
         }},
        {"the key ends at the first '=' after the leading ones",
         "==id=7=9\npolygon=" + std::string(UNIT_SQUARE) + "\nn=1\np=0,0,0\nr=1\n",
         [](const Pathfinder& p)
         {
             // The key is "id" and the value "7=9", of which the number reader takes the 7 and
             // stops at the '='.
             ASSERT_EQ(p.areas.size(), 1u);
             EXPECT_EQ(p.areas[0].id, 7);
         }},
        {"an empty value is skipped and the later values shift",
         "id=1\npolygon=" + std::string(UNIT_SQUARE) + "\nneighbours=\nportals=2\nradii=0,0,0\nr=4\n",
         [](const Pathfinder& p)
         {
             // With the empty value gone, "2" fills the neighbours, "0,0,0" the portals and "4"
             // the radii, whatever their keys say.
             ASSERT_EQ(p.areas.size(), 1u);
             EXPECT_EQ(p.areas[0].neighbourIds, std::vector<int>{2});
             ASSERT_EQ(p.areas[0].portalPoints.size(), 1u);
             ASSERT_EQ(p.areas[0].portalRadii.size(), 1u);
             EXPECT_FLOAT_EQ(p.areas[0].portalRadii[0], 4.0f);
         }},
        {"a neighbour value of only ';' gives no neighbours", Area("1", UNIT_SQUARE, ";;"),
         [](const Pathfinder& p)
         {
             // Unlike an empty value, ";;" keeps its place in the group of five, so the area is
             // still complete; only its items are empty.
             ASSERT_EQ(p.areas.size(), 1u);
             EXPECT_TRUE(p.areas[0].neighbourIds.empty());
         }},
        {"point items of four characters or fewer are skipped", Area("1", "1,2;0,0,0;;5,0,0;5,0,5;"),
         [](const Pathfinder& p)
         {
             // "1,2" has three characters and the item between the double ';' has none, so three
             // of the five items remain and "0,0,0" becomes the first corner.
             ASSERT_EQ(p.areas.size(), 1u);
             ASSERT_EQ(p.areas[0].polygon.size(), 3u);
             ExpectPoint(p.areas[0].polygon[0], 0, 0, 0, "first corner");
         }},
        {"a radius reads the number before anything else", Area("1", UNIT_SQUARE, "2", "0,0,0", "5,7"),
         [](const Pathfinder& p) { EXPECT_FLOAT_EQ(p.areas.at(0).portalRadii.at(0), 5.0f); }},
        {"a missing coordinate reads 0", Area("1", UNIT_SQUARE, "2", "1,,3,9"),
         [](const Pathfinder& p) { ExpectPoint(p.areas.at(0).portalPoints.at(0), 1, 0, 3, "portal"); }},
        {"numbers other than plain decimals read 0",
         Area(" -12x", UNIT_SQUARE, "+4;x;2147483648", "nan,inf,0x10;1e3, -2.5,2e6", " 1.5e1;.5;-"),
         [](const Pathfinder& p)
         {
             const PathArea& area = p.areas.at(0);
             EXPECT_EQ(area.id, -12);
             // "2147483648" is one more than an int holds and stops at the largest int instead of
             // wrapping to a negative id.
             EXPECT_EQ(area.neighbourIds, (std::vector<int>{4, 0, 2147483647}));
             ExpectPoint(area.portalPoints.at(0), 0, 0, 0, "words and hexadecimal");
             // 2e6 reads 0 rather than being cut down to some largest value, while 1e3 is within
             // reach and gives 1000.
             ExpectPoint(area.portalPoints.at(1), 1000, -2.5f, 0, "exponent, sign, out of reach");
             EXPECT_EQ(area.portalRadii, (std::vector<float>{15.0f, 0.5f, 0.0f}));
         }},
        {"a last group of four values is ignored",
         Area("1", UNIT_SQUARE) + "id=2\np=0,0,0;1,0,0\nn=1\nq=0,0,0\n",
         [](const Pathfinder& p) { EXPECT_EQ(p.areas.size(), 1u); }},
        {"carriage returns end lines as line feeds do",
         "id=4\r\npolygon=0,0,0;1,0,0;1,0,1\r\nn=1\r\np=0,0,0\r\nr=2\r\n",
         [](const Pathfinder& p)
         {
             ASSERT_EQ(p.areas.size(), 1u);
             EXPECT_EQ(p.areas[0].id, 4);
             EXPECT_FLOAT_EQ(p.areas[0].portalRadii.at(0), 2.0f);
         }},
        {"an id of only ';' reads 0", Area(";", UNIT_SQUARE),
         [](const Pathfinder& p) { EXPECT_EQ(p.areas.at(0).id, 0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new pathfinder for each case, so that neither areas nor winding carry over from the
        // case before.
        Pathfinder pathfinder;
        pathfinder.LoadAreaText(c.text);
        c.check(pathfinder);
    }
}

TEST(AreaListReader, LoadingReplacesTheAreasAndAMissingFileKeepsThem)
{
    EnteredFolder folder;
    folder.Write("Data/AreaList.txt", Area("1", UNIT_SQUARE) + Area("2", UNIT_SQUARE));
    Pathfinder pathfinder;
    // The game's own spelling of the name reaches the file.
    ASSERT_TRUE(pathfinder.LoadAreaList("Data\\AreaList.txt"));
    ASSERT_TRUE(pathfinder.LoadAreaList("DATA/arealist.TXT"));
    // Two loads of a file with two areas leave two, not four: a load replaces the list instead of
    // adding to it.
    EXPECT_EQ(pathfinder.areas.size(), 2u);
    EXPECT_FALSE(pathfinder.LoadAreaList("Data\\Missing.txt"));
    EXPECT_EQ(pathfinder.areas.size(), 2u);
    EXPECT_FALSE(pathfinder.LoadAreaList(nullptr));
}

TEST(AreaListReader, TheFirstAreaDecidesTheWindingForGood)
{
    EnteredFolder folder;
    Pathfinder pathfinder;
    // Clockwise in x/z: most turns give -1. The second area, wound the other way, changes nothing.
    pathfinder.LoadAreaText(Area("1", "0,0,0;0,0,10;10,0,10;10,0,0") +
                            Area("2", "20,0,0;30,0,0;30,0,10;20,0,10"));
    EXPECT_EQ(pathfinder.winding, -1);
    EXPECT_EQ(pathfinder.FindArea(V3d{5.0f, 0.0f, 5.0f}), 1);
    // Inside the second area by its own winding, but every edge is tested against -1.
    EXPECT_EQ(pathfinder.FindArea(V3d{25.0f, 0.0f, 5.0f}), -1);
    pathfinder.LoadAreaText(Area("3", "0,0,0;10,0,0;10,0,10;0,0,10"));
    // Loaded first into a fresh pathfinder, this square would give +1, but the earlier load has
    // already settled the winding.
    EXPECT_EQ(pathfinder.winding, -1);

    // A first area of fewer than two corners decides +1.
    Pathfinder other;
    other.LoadAreaText(Area("1", "0,0,0") + Area("2", "0,0,0;0,0,10;10,0,10;10,0,0"));
    // The second area alone would give -1; the one-corner area before it has already decided.
    EXPECT_EQ(other.winding, 1);
}

TEST(FindArea, CountsABandOutsideEachEdgeAndPrefersEarlierAreas)
{
    EnteredFolder folder;
    Pathfinder pathfinder;
    // Before any load there are no areas: the id answer is -1 and the pointer answer null.
    EXPECT_EQ(pathfinder.FindArea(V3d{}), -1);
    EXPECT_EQ(pathfinder.GetArea(0), nullptr);
    // Two unit squares sharing the edge x = 1, wound so that the inside is +1.
    pathfinder.LoadAreaText(Area("5", UNIT_SQUARE) + Area("6", "1,0,0;2,0,0;2,0,1;1,0,1"));
    ASSERT_EQ(pathfinder.winding, 1);
    // At x = 1.8 the point is 0.8 past the first square's edge and so beyond its band of 0.5,
    // which leaves it to the second square. At 1.5 both squares would take it, and the one loaded
    // first wins.
    const struct
    {
        float x;
        float z;
        int expected;
    } cases[] = {
        {0.5f, -0.4f, 5},                   // 0.4 outside the edge z = 0: still inside
        {0.5f, -0.5f, 5},                   // exactly at the band
        {0.5f, -0.6f, -1}, {1.0f, 0.5f, 5}, // on the shared edge: the earlier area
        {1.5f, 0.5f, 5},                    // half a unit past the edge x = 1 is still the first square's
        {1.8f, 0.5f, 6},   {0.0f, 0.0f, 5}, // a corner
        {9.0f, 9.0f, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(pathfinder.FindArea(V3d{c.x, 0.0f, c.z}), c.expected) << c.x << ", " << c.z;
    }
}

TEST(PathAreas, LookUpsTakeTheFirstMatchAndOnlyWholePortals)
{
    EnteredFolder folder;
    Pathfinder pathfinder;
    pathfinder.LoadAreaText(Area("1", UNIT_SQUARE, "2;2;3", "1,0,0;9,0,9;5,5,5", "1;1;1") +
                            Area("1", UNIT_SQUARE, "4;5", "7,0,7", "1;1"));
    ASSERT_EQ(pathfinder.areas.size(), 2u);
    // Both areas have id 1. The look-up by id finds only the first, so the second is reached by
    // its index below.
    EXPECT_EQ(pathfinder.GetArea(1), &pathfinder.areas[0]);
    const PathArea& first = pathfinder.areas[0];
    // Portal n belongs to neighbour n. Neighbour 2 stands at places 0 and 1, and the portal at
    // place 0 is returned, not (9, 0, 9).
    ExpectPoint(first.GetPortalTo(2), 1, 0, 0, "a neighbour listed twice");
    ExpectPoint(first.GetPortalTo(3), 5, 5, 5, "the third neighbour");
    // A missing neighbour gives the origin, so the result alone can't be told from a portal that
    // really lies there.
    ExpectPoint(first.GetPortalTo(8), 0, 0, 0, "no such neighbour");
    const PathArea& second = pathfinder.areas[1];
    // Two neighbours and two radii but one point: the shortest of the lists sets the count.
    EXPECT_EQ(second.GetPortalCount(), 1u);
    ExpectPoint(second.GetPortalTo(4), 7, 0, 7, "a whole portal");
    ExpectPoint(second.GetPortalTo(5), 0, 0, 0, "a neighbour without a portal point");
}

TEST(PathAreas, AnAreaOfFewerThanThreeCornersHoldsNothingAndHasNoCentroid)
{
    EnteredFolder folder;
    Pathfinder pathfinder;
    pathfinder.LoadAreaText(Area("1", "") + Area("2", "0,0,0;1,0,0") + Area("3", UNIT_SQUARE));
    // Fourteen values are left: two groups of five, and a rest of four that is ignored.
    ASSERT_EQ(pathfinder.areas.size(), 2u); // the empty polygon value shifted the groups
    // "1,2" is not empty, so the groups stay in step, but it is too short for a point and the
    // first area gets no corners. That area also decides the winding, as +1, which suits the unit
    // square.
    pathfinder.LoadAreaText(Area("1", "1,2") + Area("2", "0,0,0;1,0,0") + Area("3", UNIT_SQUARE));
    ASSERT_EQ(pathfinder.areas.size(), 3u);
    for (int i = 0; i < 2; ++i)
    {
        const PathArea& area = pathfinder.areas[i];
        EXPECT_FALSE(area.hasCentroid) << i;
        // The centroid is marked as missing, yet it must not hold the NaN or infinity that
        // dividing by an area of zero would give.
        EXPECT_TRUE(std::isfinite(area.centroid.x) && std::isfinite(area.centroid.z)) << i;
    }
    // The point lies on the second area's one edge and inside the third.
    EXPECT_EQ(pathfinder.FindArea(V3d{0.5f, 0.0f, 0.0f}), 3);
    // An area without edges has no edge that could reject a point, so this far point shows that
    // such an area does not take in everything.
    EXPECT_EQ(pathfinder.FindArea(V3d{50.0f, 0.0f, 50.0f}), -1);
    EXPECT_TRUE(pathfinder.areas[2].hasCentroid);
    ExpectPoint(pathfinder.areas[2].centroid, 0.5f, 0, 0.5f, "a square's centroid");
}

TEST(ParseVector3, ReadsThreeCommaSeparatedNumbers)
{
    ExpectPoint(ParseVector3("1.5,-2,3e1"), 1.5f, -2, 30, "three numbers");
    ExpectPoint(ParseVector3("4"), 4, 0, 0, "one number");
    // Empty fields keep their places: x and y read 0, z reads 7, and the 8 is dropped.
    ExpectPoint(ParseVector3(",,7,8"), 0, 0, 7, "leading commas and a fourth number");
    ExpectPoint(ParseVector3(nullptr), 0, 0, 0, "no text");
}

} // namespace
