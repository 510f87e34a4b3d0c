#include "AIFixtures.h"

#include "ai/Pathfinder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ai_fixtures::EnteredFolder;

std::string Point(const float x, const float z)
{
    return std::to_string(x) + ",0," + std::to_string(z);
}

// A square of side 128 with its lower corner at (x, z), wound so that the inside is +1.
std::string Square(const float x, const float z)
{
    return Point(x, z) + ";" + Point(x + 128, z) + ";" + Point(x + 128, z + 128) + ";" + Point(x, z + 128);
}

std::string Area(const int id, const std::string& polygon, const std::string& neighbours,
                 const std::string& portals, const std::string& radii)
{
    return "id=" + std::to_string(id) + "\npolygon=" + polygon + "\nneighbours=" + neighbours +
           "\nportals=" + portals + "\nradii=" + radii + "\n";
}

// Four squares in an L: A (0) - B (1) - C (2) along x, D (3) above C, portals at the shared edges'
// midpoints. The whole L is moved by (dx, dz); the portal radii between A and B can be set.
std::string LShape(const float dx = 0.0f, const float dz = 0.0f, const std::string& radiusAtoB = "64",
                   const std::string& radiusBtoA = "64")
{
    const std::string ab = Point(128 + dx, 64 + dz);
    const std::string bc = Point(256 + dx, 64 + dz);
    const std::string cd = Point(320 + dx, 128 + dz);
    return Area(0, Square(dx, dz), "1", ab, radiusAtoB) +
           Area(1, Square(128 + dx, dz), "0;2", ab + ";" + bc, radiusBtoA + ";64") +
           Area(2, Square(256 + dx, dz), "1;3", bc + ";" + cd, "64;64") +
           Area(3, Square(256 + dx, 128 + dz), "2", cd, "64");
}

bool SamePoints(const std::vector<V3d>& actual, const std::vector<V3d>& expected)
{
    if (actual.size() != expected.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        if (actual[i].x != expected[i].x || actual[i].y != expected[i].y || actual[i].z != expected[i].z)
        {
            return false;
        }
    }
    return true;
}

std::string Describe(const std::vector<V3d>& points)
{
    std::string text;
    for (const V3d& p : points)
    {
        text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ") ";
    }
    return text;
}

void ExpectPath(const std::vector<V3d>& actual, const std::vector<V3d>& expected)
{
    EXPECT_TRUE(SamePoints(actual, expected)) << Describe(actual);
}

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}

const V3d P_AB{128, 0, 64};
const V3d P_BC{256, 0, 64};
const V3d P_CD{320, 0, 128};

class PathQueries : public ::testing::Test
{
protected:
    void SetUp() override { pathfinder.LoadAreaText(LShape()); }

    std::vector<V3d> Path(const V3d& origin, const V3d& dest)
    {
        std::vector<V3d> out;
        pathfinder.GetPath(origin, dest, out);
        return out;
    }

    std::string Log() const { return folder.Read("pathfinder.html"); }

    EnteredFolder folder;
    Pathfinder pathfinder;
};

TEST_F(PathQueries, GetPathGivesTheEndsAndThePortalsBetween)
{
    const V3d inA{64, 0, 64};
    const V3d inD{320, 0, 192};

    ExpectPath(Path(inA, V3d{100, 0, 20}), {inA, V3d{100, 0, 20}});
    EXPECT_EQ(pathfinder.closedList, nullptr); // one area needs no search

    // Around the corner the straight line leaves B through a wall.
    ExpectPath(Path(inA, inD), {inA, P_AB, P_BC, P_CD, inD});
    EXPECT_NE(pathfinder.closedList, nullptr);

    EXPECT_TRUE(Path(inA, inA).empty());
    EXPECT_TRUE(Path(V3d{-500, 0, 0}, inA).empty());
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, "GetPath() from 0 to 0"), 1) << log;
    EXPECT_EQ(CountOf(log, "GetPath() from -1 to 0"), 1) << log;
    EXPECT_EQ(CountOf(log, "iOriginArea = (64.000, 0.000, 64.000), iDestArea=(64.000, 0.000, 64.000)"), 1);
    EXPECT_EQ(pathfinder.log.enabled, 0);
}

TEST_F(PathQueries, ALineOfSightThroughThePortalsNeedsNoSearch)
{
    // Both crossings fall on the portal points.
    ExpectPath(Path(V3d{64, 0, 64}, V3d{320, 0, 64}), {V3d{64, 0, 64}, V3d{320, 0, 64}});
    EXPECT_EQ(pathfinder.closedList, nullptr);

    // The crossing at (128, 32) lies exactly 32 from the portal: it passes. Just outside, the
    // search takes over and the path goes through the portal.
    const V3d from{64, 0, 32};
    const V3d to{192, 0, 32};
    const struct
    {
        const char* radius;
        bool straight;
    } cases[] = {{"32", true}, {"31.99", false}};
    for (const auto& c : cases)
    {
        pathfinder.LoadAreaText(LShape(0, 0, c.radius));
        EXPECT_EQ(pathfinder.IsStraightPathClear(from, to), c.straight) << c.radius;
        if (c.straight)
        {
            ExpectPath(Path(from, to), {from, to});
        }
        else
        {
            ExpectPath(Path(from, to), {from, P_AB, to});
        }
    }
}

TEST_F(PathQueries, AStraightWalkThatCrossesNoEdgeEnds)
{
    // Each end lies just outside its area, within the band that still counts as inside, so the
    // segment between them crosses neither polygon; both areas name each other through portals at
    // the origin, which lies off the segment.
    const std::string origin = Point(0, 0);
    pathfinder.LoadAreaText(Area(7, Square(1000, 0), "8", origin, "1") +
                            Area(8, Square(-1128, 0), "7", origin, "1"));
    const V3d a{999.999f, 0, 64};
    const V3d b{-999.999f, 0, 64};
    ASSERT_EQ(pathfinder.FindArea(a), 7);
    ASSERT_EQ(pathfinder.FindArea(b), 8);
    EXPECT_FALSE(pathfinder.IsStraightPathClear(a, b));
}

TEST_F(PathQueries, TheClosedListWalkPassesOverPortalsAtTheOrigin)
{
    // Moved so that the portal from C back to B lies at the origin: the walk from D's node skips
    // B's and A's nodes behind it.
    pathfinder.LoadAreaText(LShape(-256, -64));
    const V3d inA{-192, 0, 0};
    const V3d inD{64, 0, 128};
    ExpectPath(Path(inA, inD), {inA, V3d{64, 0, 64}, inD});
}

TEST_F(PathQueries, RefineWayPointThreadsEachLegThroughItsPortals)
{
    // Narrow portals between A and B, so that legs across them are searched. A leg from A to B goes
    // through B's portal to A, a leg from B to A through A's portal to B.
    const V3d portalOfB{128, 0, 60};
    const V3d portalOfA{128, 0, 68};
    pathfinder.LoadAreaText(Area(0, Square(0, 0), "1", Point(128, 68), "4") +
                            Area(1, Square(128, 0), "0", Point(128, 60), "4"));
    const V3d w0{64, 0, 8};
    const V3d w1{192, 0, 8};
    const V3d w2{192, 0, 100};
    const V3d outside{900, 0, 900};
    const struct
    {
        const char* name;
        std::vector<V3d> points;
        bool keepLast;
        std::vector<V3d> expected;
    } cases[] = {
        {"one leg", {w0, w1}, false, {w0, portalOfB, w1}},
        {"one leg without a path", {outside, w1}, false, {outside, w1}},
        {"one point", {w0}, true, {w0}},
        {"a route in one area", {w1, w2, V3d{150, 0, 50}}, true, {w1, w2, V3d{150, 0, 50}}},
        {"a route across the portal", {w0, w1, w2}, true, {w0, portalOfB, w1, w2, portalOfA}},
        {"a route whose second leg fails", {w0, w1, outside}, true, {w1, outside, w0, portalOfB}},
        {"a route without any path", {w0, outside, w2}, true, {w0, outside, w2}},
    };
    for (const auto& c : cases)
    {
        std::vector<V3d> points = c.points;
        pathfinder.RefineWayPoint(points, c.keepLast);
        EXPECT_TRUE(SamePoints(points, c.expected)) << c.name << ": " << Describe(points);
    }
}

TEST_F(PathQueries, ExpansionPassesOverNeighboursWithoutAWholePortal)
{
    // X lists Y and Z but has one portal point: Z cannot be reached, and nothing past the lists is
    // read.
    pathfinder.LoadAreaText(Area(0, Square(0, 0), "1;2", Point(128, 64), "64;64") +
                            Area(1, Square(128, 0), ";", ";", ";") +
                            Area(2, Square(0, 128), "0", Point(64, 128), "64"));
    ASSERT_EQ(pathfinder.areas.size(), 3u);
    EXPECT_FALSE(pathfinder.Search(&pathfinder.areas[0], &pathfinder.areas[2]));
    EXPECT_EQ(pathfinder.closedList->item->id, 1);
}

} // namespace
