#include "Layout.h"

#include <cmath>

namespace layout
{
namespace
{
SolidBlock Wall(const int id, const std::string& file, const float x, const float z, const float dx,
                const float dz, const std::string& texture)
{
    const float height = kWallTop - kPhysicsFloorTop;
    return SolidBlock{
        id, file, BlockShape::Box, V3d{x, kPhysicsFloorTop + 0.5f * height, z}, V3d{dx, height, dz}, texture};
}

// Posts and pillars: tall enough that a chain wrapped round one snags rather than slides over.
SolidBlock Post(const int id, const std::string& file, const float x, const float z,
                const std::string& texture)
{
    return SolidBlock{id, file, BlockShape::Cylinder, V3d{x, 94.0f, z}, V3d{60.0f, 200.0f, 60.0f}, texture};
}

Portal Doorway(const int neighbour, const float x, const float z, const float halfWidth)
{
    return Portal{neighbour, V2d{x, z}, halfWidth};
}

std::vector<V2d> Rectangle(const float x0, const float z0, const float x1, const float z1)
{
    return {V2d{x0, z0}, V2d{x1, z0}, V2d{x1, z1}, V2d{x0, z1}};
}
} // namespace

const std::vector<KindInfo>& Kinds()
{
    // Each gauge attribute is strong in one group and weak in another, so every gauge can go both
    // ways; the player's own group is neutral, so a lone leader runs at half pace and loses the race.
    static const std::vector<KindInfo> kinds = {
        {0, "clef", "actor_clef.dff", "actor_clef.wav", 50.0f, 25.0f, "NEUTRAL", "NEUTRAL", 12.0f, 90.0f},
        {1, "joggers", "actor_jogger.dff", "actor_jogger.wav", 50.0f, 25.0f, "SPEED", "STRENGTH", 12.0f,
         90.0f},
        {2, "builders", "actor_builder.dff", "actor_builder.wav", 50.0f, 25.0f, "STRENGTH", "ATTRACTION",
         12.0f, 90.0f},
        {3, "mimes", "actor_mime.dff", "actor_mime.wav", 50.0f, 25.0f, "MANOEUVRABILITY", "STABILITY", 12.0f,
         90.0f},
        // Pursuers are slimmer so that they can reach a flank point before they count as touching.
        {4, "silencers", "actor_silencer.dff", "actor_silencer.wav", 50.0f, 25.0f, "STABILITY", "SPEED",
         10.0f, 96.0f},
        // Grannies hold their hands lower: their links are shorter and their arms angle up or down.
        {5, "grannies", "actor_granny.dff", "actor_granny.wav", 42.0f, 25.0f, "INVINCIBILITY", "SPEED", 12.0f,
         80.0f},
        {6, "fatmen", "actor_fatman.dff", "actor_fatman.wav", 50.0f, 25.0f, "STABILITY", "MANOEUVRABILITY",
         16.0f, 90.0f},
        {7, "buskers", "actor_busker.dff", "actor_busker.wav", 50.0f, 25.0f, "ATTRACTION", "INVINCIBILITY",
         12.0f, 90.0f},
    };
    return kinds;
}

const std::vector<SolidBlock>& Solids()
{
    static const std::vector<SolidBlock> solids = {
        // The ground: no plane holds props up, so the floor is a static whose top sits below the
        // characters' controllers.
        {1, "static_floor.dff", BlockShape::Box, V3d{1550.0f, -16.0f, -1150.0f}, V3d{8500.0f, 20.0f, 8500.0f},
         ""},
        Wall(2, "static_hall_w.dff", -2610.0f, 1600.0f, 20.0f, 2040.0f, "tex_brick"),
        Wall(3, "static_hall_nw.dff", -2010.0f, 2610.0f, 1220.0f, 20.0f, "tex_brick"),
        Wall(4, "static_hall_ne.dff", -362.0f, 2610.0f, 1276.0f, 20.0f, "tex_brick"),
        // The wall behind both wall mirrors: its face is just behind the mirror plane at x 255.
        {5, "static_mirrorwall.dff", BlockShape::Box, V3d{266.0f, 177.0f, 1600.0f},
         V3d{20.0f, 366.0f, 2040.0f}, "tex_plaster"},
        Wall(6, "static_hall_sw.dff", -1560.0f, 590.0f, 2120.0f, 20.0f, "tex_brick"),
        Wall(7, "static_hall_se.dff", 238.0f, 590.0f, 76.0f, 20.0f, "tex_brick"),
        Wall(8, "static_penN_w.dff", -1410.0f, 2820.0f, 20.0f, 400.0f, "tex_hedge"),
        Wall(9, "static_penN_e.dff", -990.0f, 2820.0f, 20.0f, 400.0f, "tex_hedge"),
        Wall(10, "static_penN_n.dff", -1200.0f, 3010.0f, 440.0f, 20.0f, "tex_hedge"),
        Wall(11, "static_corr_w.dff", -510.0f, -1860.0f, 20.0f, 4880.0f, "tex_hedge"),
        Wall(12, "static_corr_e.dff", 210.0f, -1850.0f, 20.0f, 4860.0f, "tex_hedge"),
        Wall(13, "static_penS_w.dff", -1010.0f, -4552.5f, 20.0f, 545.0f, "tex_hedge"),
        Wall(14, "static_penS_n.dff", -770.0f, -4290.0f, 500.0f, 20.0f, "tex_hedge"),
        Wall(15, "static_south.dff", 2350.0f, -4815.0f, 6740.0f, 20.0f, "tex_brick"),
        // The race's north wall keeps the approach side of the doors short of the level's end line.
        Wall(16, "static_race_n.dff", 2960.0f, -4290.0f, 5520.0f, 20.0f, "tex_brick"),
        Wall(17, "static_end_e.dff", 5710.0f, -4552.5f, 20.0f, 545.0f, "tex_brick"),
        Post(20, "static_pillar_h1.dff", -1200.0f, 1250.0f, "tex_pillar"),
        Post(21, "static_pillar_h2.dff", -1200.0f, 1950.0f, "tex_pillar"),
        Post(22, "static_bollard_c1.dff", -320.0f, -1050.0f, "tex_bollard"),
        Post(23, "static_bollard_c2.dff", -320.0f, -3950.0f, "tex_bollard"),
        // On the escorts' way down the corridor's middle, so that an escorted member can snag.
        Post(25, "static_bollard_c3.dff", -150.0f, -2500.0f, "tex_bollard"),
        {24, "static_globe.dff", BlockShape::Sphere, V3d{-900.0f, 24.0f, -4705.0f}, V3d{60.0f, 60.0f, 60.0f},
         "tex_globe"},
        // The market stall: the one static that knocks things back when a character runs into it.
        {300, "static_stall.dff", BlockShape::Box, V3d{-2250.0f, 57.0f, 650.0f}, V3d{300.0f, 126.0f, 100.0f},
         "tex_stall"},
    };
    return solids;
}

const std::vector<VisualBlock>& Decorations()
{
    static const std::vector<VisualBlock> blocks = {
        // Gatehouses: the open door panels slide into them.
        {V3d{4780.0f, 0.0f, -5310.0f}, V3d{5010.0f, 420.0f, -4825.0f}, "tex_gatehouse"},
        {V3d{5150.0f, 0.0f, -4280.0f}, V3d{5450.0f, 420.0f, -3640.0f}, "tex_gatehouse"},
        // The stall's awning, well above the crates.
        {V3d{-2410.0f, 170.0f, 600.0f}, V3d{-2090.0f, 178.0f, 720.0f}, "tex_awning"},
        {V3d{-2405.0f, 120.0f, 602.0f}, V3d{-2395.0f, 170.0f, 612.0f}, "tex_stall"},
        {V3d{-2105.0f, 120.0f, 602.0f}, V3d{-2095.0f, 170.0f, 612.0f}, "tex_stall"},
    };
    return blocks;
}

const std::vector<FloorPatch>& Floors()
{
    // Grass reaches past the walls on every side, so no view from a stand looks off the world's edge.
    static const std::vector<FloorPatch> floors = {
        {-3200.0f, -6000.0f, 6300.0f, 3600.0f, 0.0f, "tex_grass", 1.0f / 256.0f},
        {-2600.0f, 600.0f, 255.0f, 2600.0f, 0.2f, "tex_tiles", 1.0f / 128.0f},
        {-500.0f, -4805.0f, 200.0f, 600.0f, 0.2f, "tex_paving", 1.0f / 128.0f},
        {200.0f, -4805.0f, 5700.0f, -4300.0f, 0.2f, "tex_paving", 1.0f / 128.0f},
        {-1400.0f, 2600.0f, -1000.0f, 3000.0f, 0.3f, "tex_pen", 0.0f},
        {-1000.0f, -4805.0f, -500.0f, -4300.0f, 0.3f, "tex_pen", 0.0f},
        {371.0f, -4805.0f, 391.0f, -4300.0f, 0.4f, "tex_line_start", 0.0f},
        {4480.0f, -4805.0f, 4520.0f, -4300.0f, 0.4f, "tex_line_finish", 0.0f},
        {5200.0f, -4805.0f, 5220.0f, -4300.0f, 0.4f, "tex_line_end", 0.0f},
    };
    return floors;
}

const std::vector<ActorSpawn>& Actors()
{
    static const std::vector<ActorSpawn> actors = {
        {7, -1960.0f, 2250.0f, 0}, {7, -1900.0f, 2250.0f, 0}, {7, -1840.0f, 2250.0f, 0},
        {6, -1760.0f, 1050.0f, 1}, {6, -1700.0f, 1050.0f, 1}, {6, -1640.0f, 1050.0f, 1},
        {4, -560.0f, 2300.0f, 2},  {4, -440.0f, 2300.0f, 2},  {5, 0.0f, -250.0f, 3},
        {5, 50.0f, -250.0f, 3},    {5, 100.0f, -250.0f, 3},   {5, 150.0f, -250.0f, 3},
        {3, 0.0f, -1600.0f, 4},    {3, 50.0f, -1600.0f, 4},   {3, 100.0f, -1600.0f, 4},
        {3, 150.0f, -1600.0f, 4},  {1, 0.0f, -2000.0f, 5},    {1, 50.0f, -2000.0f, 5},
        {1, 100.0f, -2000.0f, 5},  {2, -20.0f, -3000.0f, 6},  {2, 30.0f, -3000.0f, 6},
        {2, 80.0f, -3000.0f, 6},   {2, 130.0f, -3000.0f, 6},  {2, 55.0f, -3060.0f, 6},
    };
    return actors;
}

const std::vector<std::vector<V2d>>& Routes()
{
    // Each patrol is a loop inside one area, so refining it through the portals leaves it as it is.
    static const std::vector<std::vector<V2d>> routes = {
        {V2d{-2150.0f, 2450.0f}, V2d{-1650.0f, 2450.0f}, V2d{-1650.0f, 2050.0f}, V2d{-2150.0f, 2050.0f}},
        {V2d{-1900.0f, 1250.0f}, V2d{-1500.0f, 1250.0f}, V2d{-1500.0f, 850.0f}, V2d{-1900.0f, 850.0f}},
        // The pursuers cross the puddle and pass near the corridor mouth, so a chain leaving is chased.
        {V2d{-900.0f, 2450.0f}, V2d{-100.0f, 2450.0f}, V2d{-100.0f, 950.0f}, V2d{-900.0f, 950.0f}},
        {V2d{-50.0f, 400.0f}, V2d{150.0f, 400.0f}, V2d{150.0f, -700.0f}, V2d{-50.0f, -700.0f}},
        {V2d{-50.0f, -1300.0f}, V2d{150.0f, -1300.0f}, V2d{150.0f, -1750.0f}, V2d{-50.0f, -1750.0f}},
        {V2d{-50.0f, -1850.0f}, V2d{150.0f, -1850.0f}, V2d{150.0f, -2350.0f}, V2d{-50.0f, -2350.0f}},
        {V2d{-50.0f, -2700.0f}, V2d{150.0f, -2700.0f}, V2d{150.0f, -3300.0f}, V2d{-50.0f, -3300.0f}},
    };
    return routes;
}

const std::vector<DynamicObject>& DynamicObjects()
{
    // Rest heights: the physics floor's top plus half the shape, or the stall's top for its crates.
    static const std::vector<DynamicObject> objects = {
        // Crates flush with the stall's north face, within reach of a knock-back from in front of it.
        {0, V3d{-2370.0f, 132.0f, 688.0f}, 0.0f, 0, 1},
        {0, V3d{-2330.0f, 132.0f, 688.0f}, 0.0f, 0, 1},
        {0, V3d{-2290.0f, 132.0f, 688.0f}, 0.0f, 0, 1},
        {0, V3d{-2250.0f, 132.0f, 688.0f}, 0.0f, 0, 1},
        {0, V3d{-2210.0f, 132.0f, 688.0f}, 0.0f, 0, 1},
        {0, V3d{-2170.0f, 132.0f, 688.0f}, 0.0f, 0, 1},
        {0, V3d{-2130.0f, 132.0f, 688.0f}, 0.0f, 0, 1},
        {0, V3d{180.0f, 6.0f, -880.0f}, 0.0f, 0, 1},
        {0, V3d{180.0f, 6.0f, -920.0f}, 0.0f, 0, 1},
        {1, V3d{140.0f, 24.0f, -3480.0f}, 0.0f, 0, 1},
        {1, V3d{90.0f, 24.0f, -3500.0f}, 0.0f, 0, 1},
        // Awake and held above its rest, so it drops with its sound at every level start.
        {2, V3d{-1500.0f, 70.0f, 1650.0f}, 0.0f, 1, 1},
        {3, V3d{-2540.0f, 2.0f, 2540.0f}, 0.0f, 0, 1},
        // Lottery cans stand in corners: without a body they cannot be touched.
        {3, V3d{-2540.0f, 2.0f, 2500.0f}, 0.0f, 0, 0},
        {3, V3d{170.0f, 2.0f, -4260.0f}, 0.0f, 0, 0},
        {3, V3d{4000.0f, 2.0f, -4780.0f}, 0.0f, 0, 0},
        // The trolley must always have a body: the builders' mission pushes it.
        {kTrolleyType, V3d{50.0f, 29.0f, -3700.0f}, 0.0f, 0, 1},
    };
    return objects;
}

const std::vector<DynamicType>& DynamicTypes()
{
    static const std::vector<DynamicType> types = {
        {0, "prop_crate.dff", "BOX", 20.0f, 0},
        {1, "prop_barrel.dff", "CYLINDER", 30.0f, 1},
        {2, "prop_ball.dff", "SPHERE", 5.0f, 2},
        {3, "prop_can.dff", "BOX", 1.0f, 3},
        {kTrolleyType, "prop_trolley.dff", "BOX", 60.0f, 4},
        {kDoorType, "prop_door.dff", "BOX", 1000.0f, 5},
    };
    return types;
}

const std::vector<Area>& Areas()
{
    // The pens are at positions 2 and 4: escorts take arrested chains there.
    const float doorHalf = 0.5f * std::sqrt((5185.64f - 4993.63f) * (5185.64f - 4993.63f) + 505.0f * 505.0f);
    static const std::vector<Area> areas = {
        {0,
         Rectangle(-2600.0f, 600.0f, 255.0f, 2600.0f),
         {Doorway(1, -150.0f, 600.0f, 350.0f), Doorway(2, -1200.0f, 2600.0f, 200.0f)}},
        {1,
         Rectangle(-500.0f, -4300.0f, 200.0f, 600.0f),
         {Doorway(0, -150.0f, 600.0f, 350.0f), Doorway(3, -150.0f, -4300.0f, 350.0f)}},
        {2, Rectangle(-1400.0f, 2600.0f, -1000.0f, 3000.0f), {Doorway(0, -1200.0f, 2600.0f, 200.0f)}},
        {3,
         Rectangle(-500.0f, -4805.0f, 200.0f, -4300.0f),
         {Doorway(1, -150.0f, -4300.0f, 350.0f), Doorway(4, -500.0f, -4552.5f, 252.5f),
          Doorway(5, 200.0f, -4552.5f, 252.5f)}},
        {4, Rectangle(-1000.0f, -4805.0f, -500.0f, -4300.0f), {Doorway(3, -500.0f, -4552.5f, 252.5f)}},
        {5,
         {V2d{200.0f, -4805.0f}, V2d{4993.63f, -4805.0f}, V2d{5185.64f, -4300.0f}, V2d{200.0f, -4300.0f}},
         {Doorway(3, 200.0f, -4552.5f, 252.5f), Doorway(6, 5089.635f, -4552.5f, doorHalf)}},
        {6,
         {V2d{4993.63f, -4805.0f}, V2d{5700.0f, -4805.0f}, V2d{5700.0f, -4300.0f}, V2d{5185.64f, -4300.0f}},
         {Doorway(5, 5089.635f, -4552.5f, doorHalf)}},
    };
    return areas;
}

const std::vector<V2d>& CameraStands()
{
    // Inside the hall the stands look over the mirrors and the puddle; the southern row keeps back
    // from the corridor's mouth. Everywhere else they stand outside the walls, far enough out that
    // even the highest stand looks at the leader from well off the vertical.
    static const std::vector<V2d> stands = {
        V2d{-2000.0f, 1100.0f}, V2d{-2000.0f, 1700.0f}, V2d{-2000.0f, 2450.0f}, V2d{-1100.0f, 1100.0f},
        V2d{-1100.0f, 1700.0f}, V2d{-1100.0f, 2450.0f}, V2d{-300.0f, 1100.0f},  V2d{-300.0f, 1700.0f},
        V2d{-300.0f, 2450.0f},  V2d{1500.0f, 300.0f},   V2d{1500.0f, -400.0f},  V2d{1500.0f, -1100.0f},
        V2d{1500.0f, -1800.0f}, V2d{1500.0f, -2500.0f}, V2d{1300.0f, -3000.0f}, V2d{1900.0f, -3000.0f},
        V2d{2700.0f, -3000.0f}, V2d{3500.0f, -3000.0f}, V2d{4300.0f, -3000.0f}, V2d{-2400.0f, -4552.5f},
        V2d{5600.0f, -3000.0f},
    };
    return stands;
}

const std::vector<TourKey>& TourPositionKeys()
{
    static const std::vector<TourKey> keys = {
        {1.00f, V3d{5650.0f, 800.0f, -4552.5f}},  {0.63f, V3d{1400.0f, 600.0f, -4552.5f}},
        {0.50f, V3d{-450.0f, 450.0f, -3350.0f}},  {0.47f, V3d{-450.0f, 450.0f, -3150.0f}},
        {0.40f, V3d{-450.0f, 450.0f, -2100.0f}},  {0.37f, V3d{-450.0f, 450.0f, -1850.0f}},
        {0.28f, V3d{-450.0f, 450.0f, -450.0f}},   {0.16f, V3d{-1250.0f, 1000.0f, 1250.0f}},
        {0.12f, V3d{-1300.0f, 1000.0f, 1400.0f}}, {0.08f, V3d{-1350.0f, 1000.0f, 1550.0f}},
        {0.03f, V3d{-1950.0f, 650.0f, 1250.0f}},  {0.00f, V3d{-2000.0f, 450.0f, 1400.0f}},
    };
    return keys;
}

const std::vector<TourKey>& TourLookKeys()
{
    // Cards on the left half push their group to the right of the view and the other way round.
    static const std::vector<TourKey> keys = {
        {1.000f, V3d{5089.6f, 150.0f, -4552.5f}}, {0.667f, V3d{-400.0f, 0.0f, -4552.5f}},
        {0.550f, V3d{296.0f, 29.0f, -3872.0f}},   {0.523f, V3d{96.0f, 45.0f, -3180.0f}},
        {0.460f, V3d{82.0f, 45.0f, -2160.0f}},    {0.433f, V3d{151.0f, 45.0f, -1760.0f}},
        {0.352f, V3d{137.0f, 45.0f, -412.0f}},    {0.320f, V3d{-1809.0f, 45.0f, 1295.0f}},
        {0.244f, V3d{-1809.0f, 45.0f, 1295.0f}},  {0.208f, V3d{-1612.0f, 45.0f, 2454.0f}},
        {0.172f, V3d{-745.0f, 45.0f, 2578.0f}},   {0.127f, V3d{-2446.0f, 45.0f, 1578.0f}},
        {0.100f, V3d{-2280.0f, 45.0f, 1700.0f}},  {0.000f, V3d{-2280.0f, 45.0f, 1700.0f}},
    };
    return keys;
}

V3d InterpolateKeys(const std::vector<TourKey>& keys, const float t)
{
    if (keys.empty())
    {
        return V3d{};
    }
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
    {
        const TourKey& high = keys[i];
        const TourKey& low = keys[i + 1];
        if (t <= high.parameter && t >= low.parameter)
        {
            const float span = high.parameter - low.parameter;
            const float f = span > 0.0f ? (t - low.parameter) / span : 0.0f;
            return V3d{low.point.x + f * (high.point.x - low.point.x),
                       low.point.y + f * (high.point.y - low.point.y),
                       low.point.z + f * (high.point.z - low.point.z)};
        }
    }
    return t > keys.front().parameter ? keys.front().point : keys.back().point;
}

} // namespace layout
