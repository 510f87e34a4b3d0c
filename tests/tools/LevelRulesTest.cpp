// The level's files agree with the rules the game plays by: every rule can be reached by a player,
// and nothing the code fixes (the start, the race gate, the mirrors) is contradicted by the layout.
#include "ContentReaders.h"

#include "platform/engine/Clump.h"
#include "platform/engine/Spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace content_test;

namespace
{
// The walking height: spawns, waypoints, area corners, portals and the kinds' own spawn heights
// are all compared with it.
constexpr float kSpawnHeight = 45.0f;
constexpr float kPi = 3.14159265358979f;
// Where the code puts the player's leader, and the race it judges by the leader's x.
constexpr float kStartX = -2280.0f;
constexpr float kStartZ = 1700.0f;
// The race runs over 4119 units in x, so finishing in six seconds takes about 686 units a second.
constexpr float kRaceStartX = 381.0f;
constexpr float kRaceFinishX = 4500.0f;
constexpr float kLevelEndX = 5200.0f;
constexpr float kRaceSeconds = 6.0f;

// Holds the fields of a properties record that the rules calculate with. The clip folder and the
// animation flag are checked on the raw record instead.
struct Kind
{
    int kind = 0;
    float spawnHeight = 0.0f;
    float hand = 0.0f;
    float arm = 0.0f;
    std::string strong;
    std::string weak;
    float radius = 0.0f;
};

std::map<int, Kind> ReadKinds()
{
    std::map<int, Kind> kinds;
    for (const auto& r : ReadRecords("DATA/ACTOR_PROPERTIES.txt", 9))
    {
        Kind k;
        k.kind = ToInt(r[0]);
        k.spawnHeight = ToNumber(r[2]);
        k.hand = ToNumber(r[3]);
        k.arm = ToNumber(r[4]);
        k.strong = r[6];
        k.weak = r[7];
        k.radius = ToNumber(r[8]);
        // When two records share a kind number, emplace keeps the first.
        kinds.emplace(k.kind, k);
    }
    return kinds;
}

// One record of the actor list; route is an index into the result of ReadRoutes.
struct Spawn
{
    int kind = 0;
    V3d position;
    int route = 0;
};

std::vector<Spawn> ReadSpawns()
{
    std::vector<Spawn> spawns;
    for (const auto& r : ReadRecords("DATA/LEVEL_ACTORS.TXT", 5))
    {
        spawns.push_back(
            Spawn{ToInt(r[0]), V3d{ToNumber(r[1]), ToNumber(r[2]), ToNumber(r[3])}, ToInt(r[4])});
    }
    return spawns;
}

// The first word is the number of routes, followed by groups of four: route number, x, y, z.
// Points may come in mixed order between routes but keep their order within one. A group with a
// route number outside the count is skipped.
std::vector<std::vector<V3d>> ReadRoutes()
{
    const std::vector<std::string> words = ReadWords("DATA/WAYPOINTS.TXT");
    if (words.empty())
    {
        return {};
    }
    // A negative count is raised to 0 before the cast, as it would otherwise become an enormous
    // size.
    std::vector<std::vector<V3d>> routes(static_cast<std::size_t>(std::max(0, ToInt(words[0]))));
    for (std::size_t i = 1; i + 4 <= words.size(); i += 4)
    {
        const int route = ToInt(words[i]);
        if (route >= 0 && static_cast<std::size_t>(route) < routes.size())
        {
            routes[static_cast<std::size_t>(route)].push_back(
                V3d{ToNumber(words[i + 1]), ToNumber(words[i + 2]), ToNumber(words[i + 3])});
        }
    }
    return routes;
}

struct CameraFile
{
    std::vector<V3d> stands;
    std::vector<V3d> tourPositions;
    std::vector<V3d> tourLooks;
};

// The file is three blocks in a row, each a count followed by that many x, y, z triples. A wrong
// count makes the next block start in the wrong place, since nothing else marks where a block
// begins.
CameraFile ReadCameraFile()
{
    const std::vector<std::string> words = ReadWords("DATA/CAMERA_POSITIONS.txt");
    CameraFile file;
    std::size_t at = 0;
    std::vector<V3d>* blocks[3] = {&file.stands, &file.tourPositions, &file.tourLooks};
    for (std::vector<V3d>* block : blocks)
    {
        if (at >= words.size())
        {
            break;
        }
        const int count = static_cast<int>(ToNumber(words[at++]));
        // Stops early when fewer than three words remain, so a cut-off file gives a shorter block
        // and leaves the later ones empty or short.
        for (int i = 0; i < count && at + 3 <= words.size(); ++i, at += 3)
        {
            block->push_back(V3d{ToNumber(words[at]), ToNumber(words[at + 1]), ToNumber(words[at + 2])});
        }
    }
    return file;
}

// The horizontal footprint of a static, grown by a margin: boxes as rectangles, the round shapes as
// circles of half their width.
bool Overlaps(const StaticRecord& s, const float x, const float z, const float margin)
{
    // Half the box size is measured around the model's root position, which is right as long as
    // the box is symmetric about it in x and z. The floor test below checks that symmetry for the
    // statics.
    const float hx = 0.5f * (s.box.sup.x - s.box.inf.x);
    const float hz = 0.5f * (s.box.sup.z - s.box.inf.z);
    const float dx = std::fabs(x - s.centre.x);
    const float dz = std::fabs(z - s.centre.z);
    if (s.shape == "BOX")
    {
        return dx < hx + margin && dz < hz + margin;
    }
    // Comparing squares avoids a square root. With a half width of 20 and a margin of 16, a point
    // overlaps when it is nearer than 36 to the centre.
    const float r = std::max(hx, hz);
    return dx * dx + dz * dz < (r + margin) * (r + margin);
}

// Statics that stand up from the floor (the floor itself lies below every controller).
std::vector<StaticRecord> Obstacles()
{
    std::vector<StaticRecord> out;
    for (const StaticRecord& s : ReadStatics())
    {
        // The top of the model decides: position plus upper box edge. A top at exactly 0 still
        // counts as floor.
        if (s.centre.y + s.box.sup.y > 0.0f)
        {
            out.push_back(s);
        }
    }
    return out;
}

// InsideArea wants a point slightly within the edges, so a point exactly on the border shared by
// two areas is inside neither.
bool InsideSomeArea(const std::vector<AreaRecord>& areas, const float x, const float z)
{
    return std::any_of(areas.begin(), areas.end(),
                       [x, z](const AreaRecord& a) { return InsideArea(a, x, z); });
}

// The mean of the corners, which for a convex polygon lies inside it. An empty polygon gives the
// origin, since the divisor is kept at 1 or more.
V3d Centroid(const AreaRecord& area)
{
    V3d c;
    for (const V3d& p : area.polygon)
    {
        c.x += p.x;
        c.y += p.y;
        c.z += p.z;
    }
    const float n = static_cast<float>(std::max<std::size_t>(1, area.polygon.size()));
    return V3d{c.x / n, c.y / n, c.z / n};
}

// Scores 1 for the kind's strong attribute, 0 for its weak one and 0.5 for anything else. The
// strong one is tested first, so it wins if both are the same.
float AttributeScore(const Kind& kind, const std::string& attribute)
{
    if (kind.strong == attribute)
    {
        return 1.0f;
    }
    if (kind.weak == attribute)
    {
        return 0.0f;
    }
    return 0.5f;
}

// The link between two neighbours: rest lengths shrink when their hands are at different heights.
float LinkSize(const Kind& a, const Kind& b)
{
    // The smaller reach of the two decides. With arms of 20 and radii of 8 the link is 12; when
    // the hands differ by more than 3 in height the arms shrink to 18 and the link to 10. A result
    // of 0 or less is replaced by 3.
    const float scale = std::fabs(a.hand - b.hand) > 3.0f ? 0.9f : 1.0f;
    const float size = std::min(a.arm * scale - a.radius, b.arm * scale - b.radius);
    return size <= 0.0f ? 3.0f : size;
}

// Half the length of the polygon edge that passes through the point, measured to its nearer end
// (0 when no edge does).
float HalfEdgeThrough(const AreaRecord& area, const V3d& p)
{
    float best = 0.0f;
    const std::size_t n = area.polygon.size();
    for (std::size_t k = 0; k < n; ++k)
    {
        const V3d& a = area.polygon[k];
        const V3d& b = area.polygon[(k + 1) % n];
        const float ex = b.x - a.x;
        const float ez = b.z - a.z;
        const float length = std::sqrt(ex * ex + ez * ez);
        if (length <= 0.0f)
        {
            continue;
        }
        // The first value is the point's distance from the edge's line, the second how far along
        // the edge it lies. On an edge 200 long, a point 80 from the start gives 80, the distance
        // to the nearer end; at 130 it gives 70.
        const float off = std::fabs(ex * (p.z - a.z) - ez * (p.x - a.x)) / length;
        const float along = (ex * (p.x - a.x) + ez * (p.z - a.z)) / length;
        // The point must lie within 1 unit of the line and strictly between the corners. If
        // several edges qualify, the largest result is kept.
        if (off < 1.0f && along > 0.0f && along < length)
        {
            best = std::max(best, std::min(along, length - along));
        }
    }
    return best;
}
} // namespace

// Checks that the numbers used in one list have their entries in the others: kinds against spawns
// and sounds, and object types against models, properties and sounds.
TEST(LevelRules, ListsCoverEveryKindAndObjectTheLevelUses)
{
    const auto kinds = ReadKinds();
    const auto spawns = ReadSpawns();
    ASSERT_FALSE(spawns.empty());
    EXPECT_EQ(kinds.count(0), 1u) << "the player's leader reads kind 0";
    EXPECT_GE(ReadRecords("DATA/ACTOR_ASSETS.txt", 3).size(), 1u);
    // Sounds are looked up by kind number as a row index, so what matters is the number of rows,
    // and the check below asks for spawn.kind to be less than it.
    const std::size_t actorSounds = ReadRecords("DATA/ACTOR_SOUNDS.txt", 2).size();
    const std::set<std::string> attributes = {"ATTRACTION", "INVINCIBILITY", "MANOEUVRABILITY", "SPEED",
                                              "STABILITY",  "STRENGTH",      "NEUTRAL"};
    for (const auto& r : ReadRecords("DATA/ACTOR_PROPERTIES.txt", 9))
    {
        EXPECT_EQ(r[1].back(), '/') << "clip names are appended to the folder";
        EXPECT_EQ(r[5], "1") << "every kind is animated";
        EXPECT_EQ(attributes.count(r[6]), 1u) << r[6];
        EXPECT_EQ(attributes.count(r[7]), 1u) << r[7];
        EXPECT_EQ(r[0].find('.'), std::string::npos);
    }
    for (const Spawn& spawn : spawns)
    {
        EXPECT_NE(spawn.kind, 0) << "a kind-0 bot could never be recruited";
        EXPECT_EQ(kinds.count(spawn.kind), 1u) << spawn.kind;
        EXPECT_LT(static_cast<std::size_t>(spawn.kind), actorSounds);
    }

    const auto assets = ReadRecords("DATA/DYNOBJ_ASSETS.txt", 2);
    // The row's position is the object type, so type 143 needs at least 144 rows. Inserting a row
    // in the middle renumbers all the types after it.
    ASSERT_GE(assets.size(), 144u);
    EXPECT_EQ(assets[143][1], "prop_door.dff");
    EXPECT_EQ(assets[135][1], "prop_trolley.dff");
    std::map<int, std::vector<std::string>> properties;
    for (const auto& r : ReadRecords("DATA/DYNOBJ_PROPERTIES.txt", 4))
    {
        // A repeated type number overwrites the earlier entry here, unlike in ReadKinds, where the
        // first one stays.
        properties[ToInt(r[0])] = r;
        EXPECT_TRUE(r[1] == "BOX" || r[1] == "SPHERE" || r[1] == "CYLINDER") << r[1];
        EXPECT_LT(static_cast<std::size_t>(ToInt(r[3])), ReadRecords("DATA/DYNOBJ_SOUNDS.txt", 2).size());
    }
    EXPECT_EQ(properties.count(143), 1u);
    EXPECT_EQ(properties.count(135), 1u);
    bool trolleyPlaced = false;
    for (const auto& r : ReadRecords("DATA/LEVEL_DYNOBJS.TXT", 7))
    {
        const int type = ToInt(r[0]);
        EXPECT_NE(type, 143) << "the doors are made by code";
        EXPECT_EQ(properties.count(type), 1u) << type;
        EXPECT_TRUE(r[5] == "0" || r[5] == "1");
        EXPECT_TRUE(r[6] == "0" || r[6] == "1");
        if (type == 135)
        {
            // Seen at least once is enough, and each trolley in the list must have its last flag
            // set to 1.
            trolleyPlaced = true;
            EXPECT_EQ(r[6], "1") << "the trolley must always have a body to be pushed";
        }
    }
    EXPECT_TRUE(trolleyPlaced);
}

TEST(LevelRules, FloorLiesBelowTheControllersAndOnlyTheStallKnocksBack)
{
    const auto statics = ReadStatics();
    ASSERT_FALSE(statics.empty());
    int knockBack = 0;
    bool floor = false;
    for (const StaticRecord& s : statics)
    {
        ASSERT_TRUE(s.loaded) << s.file;
        // Opposite box edges must cancel out, as in -30 and 30. Overlaps relies on this when it
        // measures from the root position.
        EXPECT_NEAR(s.box.sup.x + s.box.inf.x, 0.0f, 0.01f) << s.file;
        EXPECT_NEAR(s.box.sup.z + s.box.inf.z, 0.0f, 0.01f) << s.file;
        // Counts the statics with ids from 126 to 434, both ends included. Exactly one may fall in
        // that range, so a new static needs an id outside it.
        knockBack += s.id >= 126 && s.id <= 434 ? 1 : 0;
        const float top = s.centre.y + s.box.sup.y;
        if (top <= 0.0f)
        {
            floor = true;
            // Controllers reach down to -5: a floor above that would rub on every move.
            EXPECT_LT(top, -5.0f);
            EXPECT_GT(top, -10.0f);
            // Testing the corners is enough: the footprint is convex, so when it holds all the
            // corners of an area it holds the ground between them as well. A static with its top
            // at or below 0 must pass this alone, so the floor cannot be split into tiles.
            for (const AreaRecord& area : ReadAreaList())
            {
                for (const V3d& p : area.polygon)
                {
                    EXPECT_TRUE(Overlaps(s, p.x, p.z, 0.0f)) << "no walkable ground without floor";
                }
            }
        }
    }
    EXPECT_TRUE(floor);
    EXPECT_EQ(knockBack, 1);
}

// Gathers the points that bots are sent to or placed at, including the leader's start and the
// centres of the two pens, and puts them all through the same three checks: within an area, at
// walking height, and at least 16 units clear of the obstacles.
TEST(LevelRules, EveryAiPointLiesInsideAnAreaAndClearOfStatics)
{
    const auto areas = ReadAreaList();
    const auto obstacles = Obstacles();
    const auto routes = ReadRoutes();
    const auto kinds = ReadKinds();
    std::vector<V3d> points;
    for (const auto& route : routes)
    {
        ASSERT_GE(route.size(), 2u);
        for (std::size_t i = 0; i < route.size(); ++i)
        {
            const V3d& a = route[i];
            // The index wraps round, so the last waypoint is also compared with the first, as a
            // route is walked in a loop.
            const V3d& b = route[(i + 1) % route.size()];
            EXPECT_TRUE(a.x != b.x || a.z != b.z) << "consecutive waypoints differ";
            points.push_back(a);
        }
    }
    for (const Spawn& spawn : ReadSpawns())
    {
        // These two are assertions because the next line indexes the routes with the value, and a
        // bad index must end the test first.
        ASSERT_GE(spawn.route, 0);
        ASSERT_LT(static_cast<std::size_t>(spawn.route), routes.size());
        EXPECT_FALSE(routes[static_cast<std::size_t>(spawn.route)].empty());
        points.push_back(spawn.position);
    }
    points.push_back(V3d{kStartX, kSpawnHeight, kStartZ});
    // The pens are areas 2 and 4 by position in the list, so five areas are needed before they can
    // be indexed.
    ASSERT_GE(areas.size(), 5u);
    points.push_back(Centroid(areas[2]));
    points.push_back(Centroid(areas[4]));
    for (const V3d& p : points)
    {
        EXPECT_TRUE(InsideSomeArea(areas, p.x, p.z)) << p.x << " " << p.z;
        EXPECT_FLOAT_EQ(p.y, kSpawnHeight) << "bots steer in 3D: every target at walking height";
        for (const StaticRecord& s : obstacles)
        {
            EXPECT_FALSE(Overlaps(s, p.x, p.z, 16.0f)) << p.x << " " << p.z << " in " << s.file;
        }
    }
    for (const AreaRecord& area : areas)
    {
        for (const V3d& p : area.polygon)
        {
            EXPECT_FLOAT_EQ(p.y, kSpawnHeight);
        }
        for (const V3d& p : area.portals)
        {
            EXPECT_FLOAT_EQ(p.y, kSpawnHeight);
        }
    }
    for (const auto& entry : kinds)
    {
        EXPECT_FLOAT_EQ(entry.second.spawnHeight, kSpawnHeight) << "chain distances stay horizontal";
    }
    // Escorts walk down the corridor's middle from the hall to the south pen: something on that way
    // lets an escorted member snag and break off.
    bool snag = false;
    for (const StaticRecord& s : obstacles)
    {
        // The line is sampled in steps of 10. The margin of 12 widens a box by 24 in z, so even a
        // thin one cannot slip between two samples.
        for (float z = -4300.0f; z <= 600.0f; z += 10.0f)
        {
            snag = snag || Overlaps(s, -150.0f, z, 12.0f);
        }
    }
    EXPECT_TRUE(snag);
}

TEST(LevelRules, AreasAreConvexAlikeWoundAndJoinedThroughTheirPortals)
{
    const auto areas = ReadAreaList();
    ASSERT_GE(areas.size(), 5u);
    for (std::size_t i = 0; i < areas.size(); ++i)
    {
        const AreaRecord& area = areas[i];
        SCOPED_TRACE(area.id);
        // The id must equal the position in the list, because neighbours are given by id and used
        // below as indexes.
        EXPECT_EQ(area.id, static_cast<int>(i));
        const std::size_t n = area.polygon.size();
        ASSERT_GE(n, 3u);
        for (std::size_t k = 0; k < n; ++k)
        {
            const V3d& a = area.polygon[k];
            const V3d& b = area.polygon[(k + 1) % n];
            const V3d& c = area.polygon[(k + 2) % n];
            // The cross product of two edges in a row is positive for a left turn. A straight run
            // of three corners gives 0 and fails too, so needless corners on an edge are not
            // allowed.
            EXPECT_GT((b.x - a.x) * (c.z - b.z) - (b.z - a.z) * (c.x - b.x), 0.0f)
                << "convex, counter-clockwise";
        }
        // Neighbours, portals and radii are parallel lists: entry j of each describes the same
        // doorway. Their sizes are asserted before anything is indexed.
        ASSERT_EQ(area.neighbours.size(), area.portals.size());
        ASSERT_EQ(area.neighbours.size(), area.radii.size());
        for (std::size_t j = 0; j < area.neighbours.size(); ++j)
        {
            const int other = area.neighbours[j];
            ASSERT_GE(other, 0);
            ASSERT_LT(static_cast<std::size_t>(other), areas.size());
            const auto& back = areas[static_cast<std::size_t>(other)].neighbours;
            EXPECT_NE(std::find(back.begin(), back.end(), area.id), back.end()) << "neighbours both ways";
            // A crossing at floor height passes within the radius across the doorway, whose half
            // width (less a margin) the radius covers along with the portal point's height. The
            // doorway is the shorter of the two areas' edges through the portal point.
            const V3d& p = area.portals[j];
            const float doorway = std::min(HalfEdgeThrough(area, p),
                                           HalfEdgeThrough(areas[static_cast<std::size_t>(other)], p));
            // HalfEdgeThrough gives 0 when the portal is on no edge, so this catches a misplaced
            // portal as well as a doorway too narrow for the 20 unit margin taken off next.
            ASSERT_GT(doorway, 20.0f) << "portal on an edge of both areas";
            const float across = doorway - 20.0f;
            // With half a doorway of 120 and a portal at height 45, across is 100 and the radius
            // must be about 109.7, the length of the slanted line from the floor to the portal
            // point. Moving a wall or a portal means working this out again.
            EXPECT_NEAR(area.radii[j], std::sqrt(across * across + p.y * p.y), 0.5f);
        }
    }
    // The pens take arrested chains far from the player, wherever the player is.
    const V3d north = Centroid(areas[2]);
    const V3d south = Centroid(areas[4]);
    EXPECT_GT(std::hypot(north.x - south.x, north.z - south.z), 5000.0f);
}

// Runs through all pairs of kinds, a kind with itself included, since two members of the same kind
// can be held side by side.
TEST(LevelRules, KindsKeepHeldNeighboursApartAndRamsReachable)
{
    const auto kinds = ReadKinds();
    ASSERT_EQ(kinds.count(4), 1u);
    const Kind& pursuer = kinds.at(4);
    float largestLink = 0.0f;
    for (const auto& a : kinds)
    {
        EXPECT_GT(a.second.arm, a.second.radius) << "links have a real size";
        for (const auto& b : kinds)
        {
            const float scale = std::fabs(a.second.hand - b.second.hand) > 3.0f ? 0.9f : 1.0f;
            // With arms of 20 each, hands at unequal heights bring the reach down to 36, so the
            // two radii together must stay below that.
            EXPECT_GT(scale * (a.second.arm + b.second.arm), a.second.radius + b.second.radius)
                << "held neighbours " << a.first << " and " << b.first << " overlap";
            // Kind 4 is left out, as it is the pursuer here and not part of the chain it rams. The
            // final check bounds the longest link found: with a pursuer radius of 12, twice the
            // link must stay below 44.
            if (a.first != 4 && b.first != 4)
            {
                largestLink = std::max(largestLink, LinkSize(a.second, b.second));
            }
        }
    }
    // A pursuer reaching its flank point must not already be touching the link it rams.
    EXPECT_LT(0.5f * pursuer.radius + 2.0f * largestLink, 50.0f);
}

TEST(LevelRules, RaceGateSealsTheCorridorWhenShutAndClearsItWhenOpen)
{
    Clump* door = ClumpRead(DataPath("MODELS/prop_door.dff").c_str());
    ASSERT_NE(door, nullptr);
    BBox box;
    ASSERT_TRUE(ClumpGetBoundingBox(door, &box));
    // The box is a copy, so the model can go straight away.
    ClumpDestroy(door);
    // The door's length runs along its own z axis, so half of it is how far a door reaches to
    // either side of its centre on the gate line.
    const float halfWidth = 0.5f * (box.sup.z - box.inf.z);
    // The doors' closed and open centres are fixed by the code, sliding along the gate's line.
    const V3d closedA{5036.417f, 201.959f, -4692.466f};
    const V3d closedB{5207.293f, 201.959f, -4243.038f};
    // From here on, positions are distances along the line from closedA towards closedB. The
    // closed centres are then at 0 and at gap, about 480.8.
    const float ux = closedB.x - closedA.x;
    const float uz = closedB.z - closedA.z;
    const float gap = std::sqrt(ux * ux + uz * uz);
    ASSERT_GT(gap, 0.0f);
    // On the same scale the open centres lie at -391.5 and about 850.4, so the doors slide apart
    // in opposite directions.
    const float openA = -391.546f;
    const float openB = gap + 369.542f;
    const auto areas = ReadAreaList();
    ASSERT_GE(areas.size(), 7u);
    // The race corridor's far edge is the gate line: where it meets the walls, along the line.
    const AreaRecord& race = areas[5];
    float lowest = 1e9f;
    float highest = -1e9f;
    for (const V3d& p : race.polygon)
    {
        EXPECT_LT(p.x, kLevelEndX) << "the end line is reached only through the gate";
        // The distance of a corner from the gate line. Corners within 2 units belong to the
        // corridor's end, and the lowest and highest of them mark its walls.
        const float off = std::fabs(ux * (p.z - closedA.z) - uz * (p.x - closedA.x)) / gap;
        if (off < 2.0f)
        {
            const float along = (ux * (p.x - closedA.x) + uz * (p.z - closedA.z)) / gap;
            lowest = std::min(lowest, along);
            highest = std::max(highest, along);
        }
    }
    // Fails if fewer than two separate corners lie on the line. With none found, lowest keeps its
    // large starting value and stays above highest.
    ASSERT_LT(lowest, highest) << "the corridor ends on the gate line";
    // Two doors 480.8 apart need a half width of at least 240.4 to leave no gap. The two checks
    // after this one make sure that their outer ends reach past the walls.
    EXPECT_GE(halfWidth, 0.5f * gap) << "the closed doors meet";
    EXPECT_LT(-halfWidth, lowest);
    EXPECT_GT(gap + halfWidth, highest);
    // The inner end of each open door must be more than 12 units beyond the wall, so nothing
    // sticks out into the corridor.
    EXPECT_LT(openA + halfWidth, lowest - 12.0f) << "the open doorway clears the corridor";
    EXPECT_GT(openB - halfWidth, highest + 12.0f);
}

// Needs a race corridor that can be run in a straight line, with no obstacle in it, and a time
// limit that the leader misses alone but meets with two fast members.
TEST(LevelRules, RaceStretchIsStraightClearAndWinnableOnlyWithHelp)
{
    const auto areas = ReadAreaList();
    const auto kinds = ReadKinds();
    ASSERT_GE(areas.size(), 6u);
    const AreaRecord& race = areas[5];
    float zLow = 1e9f;
    float zHigh = -1e9f;
    for (const V3d& p : race.polygon)
    {
        zLow = std::min(zLow, p.z);
        zHigh = std::max(zHigh, p.z);
    }
    const float zMiddle = 0.5f * (zLow + zHigh);
    // Walks the middle line in steps of 10. A bend or a narrow spot that cuts across the line
    // makes one of these points fall outside the area.
    for (float x = kRaceStartX; x <= kRaceFinishX; x += 10.0f)
    {
        ASSERT_TRUE(InsideArea(race, x, zMiddle)) << x;
    }
    for (const StaticRecord& s : Obstacles())
    {
        for (float x = kRaceStartX; x <= kRaceFinishX; x += 10.0f)
        {
            // Samples a grid over the width, leaving out the 15 units next to each side, so
            // statics may stand close against the walls.
            for (float z = zLow + 15.0f; z <= zHigh - 15.0f; z += 10.0f)
            {
                ASSERT_FALSE(Overlaps(s, x, z, 0.0f)) << s.file << " on the race line";
            }
        }
    }
    for (const auto& r : ReadRecords("DATA/LEVEL_DYNOBJS.TXT", 7))
    {
        const float x = ToNumber(r[1]);
        const float z = ToNumber(r[3]);
        const bool onRace = x > kRaceStartX && x < kRaceFinishX && z > zLow && z < zHigh;
        // Props on the stretch are allowed as long as their last flag is not 1. The ends of the
        // stretch itself do not count as being on it.
        EXPECT_FALSE(onRace && r[6] == "1") << "an always-standing prop on the race line at " << x;
    }
    // Without boost a chain runs at 1000 x its average speed score.
    const float needed = (kRaceFinishX - kRaceStartX) / (1000.0f * kRaceSeconds);
    ASSERT_EQ(kinds.count(0), 1u);
    // The required average is 4119 / 6000, about 0.687. A score of 0.5 or 0 falls short, while a
    // leader strong in SPEED would win alone and break the rule.
    EXPECT_LT(AttributeScore(kinds.at(0), "SPEED"), needed) << "a lone leader loses the race";
    int sprinters = 0;
    for (const Spawn& spawn : ReadSpawns())
    {
        const auto kind = kinds.find(spawn.kind);
        // Sprinters count just when they start before the race line, where they can be picked up
        // in time.
        if (kind != kinds.end() && kind->second.strong == "SPEED" && spawn.position.x < kRaceStartX)
        {
            ++sprinters;
        }
    }
    // A leader scoring 0.5 with two sprinters averages 0.83 and wins. A leader weak in SPEED would
    // average 0.667 and still lose, so SPEED must be neither the strong nor the weak attribute of
    // kind 0.
    const float withTwo = (AttributeScore(kinds.at(0), "SPEED") + 2.0f) / 3.0f;
    EXPECT_GE(sprinters, 2);
    EXPECT_GE(withTwo, needed) << "the leader and two sprinters win";
}

TEST(LevelRules, CameraLooksAtTheLeaderFromWellOffTheVertical)
{
    const CameraFile camera = ReadCameraFile();
    ASSERT_FALSE(camera.stands.empty());
    ASSERT_GE(camera.tourPositions.size(), 2u);
    ASSERT_GE(camera.tourLooks.size(), 2u);
    const auto areas = ReadAreaList();
    // Outside the hall and its pen the stands stand beyond the walls: at the highest stand (a
    // chain of 23) the view still comes in at least 35 degrees off the vertical.
    const float highest = (23.0f + 8.0f) * 50.0f;
    for (std::size_t a = 0; a < areas.size(); ++a)
    {
        // Area 0 is the hall and area 2 its pen, the two exceptions named above.
        if (a == 0 || a == 2)
        {
            continue;
        }
        const AreaRecord& area = areas[a];
        float x0 = 1e9f;
        float x1 = -1e9f;
        float z0 = 1e9f;
        float z1 = -1e9f;
        for (const V3d& p : area.polygon)
        {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            z0 = std::min(z0, p.z);
            z1 = std::max(z1, p.z);
        }
        // Covers the area's bounding rectangle with a grid of 25 units and keeps the points that
        // are really inside, as the polygon need not be a rectangle.
        for (float x = x0; x <= x1; x += 25.0f)
        {
            for (float z = z0; z <= z1; z += 25.0f)
            {
                if (!InsideArea(area, x, z))
                {
                    continue;
                }
                float nearest = 1e9f;
                bool fromHall = false;
                // Finds the stand nearest to the point on the ground plane and remembers whether
                // it stands in the hall, because the allowed angle depends on that.
                for (const V3d& stand : camera.stands)
                {
                    const float distance = std::hypot(stand.x - x, stand.z - z);
                    if (distance < nearest)
                    {
                        nearest = distance;
                        fromHall = InsideArea(areas[0], stand.x, stand.z);
                    }
                }
                // Near the corridor's mouth a hall stand can be nearest: steeper, never overhead.
                const float degrees = std::atan2(nearest, highest - kSpawnHeight) * 180.0f / kPi;
                // The stand is 1505 above the leader, so 35 degrees needs a horizontal distance of
                // about 1054 and the milder 18 degrees about 489. Moving a stand closer than that
                // fails here.
                ASSERT_GE(degrees, fromHall ? 18.0f : 35.0f) << "area " << a << " at " << x << " " << z;
            }
        }
    }
    // The tour never looks straight down: the look-at runs 0.1 + 0.9 x the position parameter.
    Spline* positions =
        SplineCreate(static_cast<int>(camera.tourPositions.size()), SPLINE_OPEN, camera.tourPositions.data());
    Spline* looks =
        SplineCreate(static_cast<int>(camera.tourLooks.size()), SPLINE_OPEN, camera.tourLooks.data());
    // Both splines are asserted before use, since the loop below samples them a thousand times.
    ASSERT_NE(positions, nullptr);
    ASSERT_NE(looks, nullptr);
    float steepest = 0.0f;
    for (int i = 1; i <= 1000; ++i)
    {
        const float t = static_cast<float>(i) / 1000.0f;
        V3d eye;
        V3d target;
        SplineFindPosition(positions, SPLINE_PATH_SMOOTH, t, &eye, nullptr);
        // At halfway the look-at parameter is 0.55 against 0.5 for the position, and both reach 1
        // together.
        SplineFindPosition(looks, SPLINE_PATH_SMOOTH, 0.1f + 0.9f * t, &target, nullptr);
        const float across = std::hypot(target.x - eye.x, target.z - eye.z);
        const float down = eye.y - target.y;
        // The angle below the horizontal: 0 is level and 90 is straight down. A view that points
        // upwards gives a negative angle and leaves steepest unchanged.
        steepest = std::max(steepest, std::atan2(down, across) * 180.0f / kPi);
    }
    EXPECT_LT(steepest, 70.0f);
    V3d end;
    SplineFindPosition(looks, SPLINE_PATH_SMOOTH, 0.0f, &end, nullptr);
    EXPECT_NEAR(end.x, kStartX, 1.0f) << "the tour ends on the leader";
    EXPECT_NEAR(end.z, kStartZ, 1.0f);
    SplineDestroy(positions);
    SplineDestroy(looks);
}

TEST(LevelRules, WallMirrorsHangJustInFrontOfTheirWall)
{
    // The wall mirrors stand at x 255 facing west, covering z 740..2450 up to y 322.
    bool wall = false;
    for (const StaticRecord& s : ReadStatics())
    {
        // The west face has to be at x 256, one unit behind the mirrors at 255. Surfaces in the
        // same plane would compete for the same depth and flicker.
        const float west = s.centre.x + s.box.inf.x;
        // A single box has to span the whole stretch from 740 to 2450 and reach the height. Two
        // shorter walls side by side would not be accepted.
        if (s.shape == "BOX" && std::fabs(west - 256.0f) < 0.01f && s.centre.z + s.box.inf.z <= 740.0f &&
            s.centre.z + s.box.sup.z >= 2450.0f && s.centre.y + s.box.sup.y >= 322.3f)
        {
            wall = true;
        }
    }
    EXPECT_TRUE(wall);
}
