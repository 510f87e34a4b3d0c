/*
 * Turns the layout tables into the text lists under the DATA folder. For each list one function
 * walks its table in order and returns the whole text as a string, and WriteAll then puts each
 * string in its own file. The builders change no shared state and don't depend on each other, but
 * their numbers do: routes and sounds are known by their position, so reordering a table changes
 * what other rows refer to.
 */
#include "DataFiles.h"

#include "Layout.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace data_files
{
namespace
{
// Seven significant digits with trailing zeros dropped: 50.0f becomes "50" and -4552.5f stays
// "-4552.5". From ten million up the text switches to exponent form.
std::string Number(const float value)
{
    char text[32] = {};
    std::snprintf(text, sizeof(text), "%.7g", static_cast<double>(value));
    return text;
}

// Commas without spaces, because AreaList joins several points with semicolons on one line.
std::string Point(const float x, const float y, const float z)
{
    return Number(x) + "," + Number(y) + "," + Number(z);
}

bool WriteText(const std::string& path, const std::string& text)
{
    // Binary mode keeps each "\n" a single byte on Windows too. An existing file is replaced, but
    // a missing folder isn't created, so the open fails.
    std::ofstream file(path, std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    file << text;
    return static_cast<bool>(file);
}

std::string ActorProperties()
{
    std::ostringstream out;
    for (const layout::KindInfo& kind : layout::Kinds())
    {
        out << kind.kind << " models/anims/" << kind.group << "/ " << Number(layout::kSpawnHeight) << " "
            << Number(kind.handHeight) << " " << Number(kind.armLength) << " 1 " << kind.strong << " "
            << kind.weak << " " << Number(kind.radius) << "\n";
    }
    return out.str();
}

std::string ActorAssets()
{
    std::ostringstream out;
    for (const layout::KindInfo& kind : layout::Kinds())
    {
        out << kind.kind << " models/actors/ " << kind.modelFile << "\n";
    }
    return out.str();
}

// Gives every type number from 0 up to the count a row, so the list has no gaps even where the
// layout defines no such type.
std::string DynamicAssets()
{
    std::ostringstream out;
    for (int type = 0; type < layout::kDynamicTypeCount; ++type)
    {
        std::string file = "prop_placeholder.dff";
        for (const layout::DynamicType& known : layout::DynamicTypes())
        {
            // The search runs on after a match, so if two entries shared a type the later one's
            // model would win.
            if (known.type == type)
            {
                file = known.file;
            }
        }
        out << type << " " << file << "\n";
    }
    return out.str();
}

// Unlike the asset list, this has rows only for the types the layout defines. The last column is a
// row number in DYNOBJ_SOUNDS.txt.
std::string DynamicProperties()
{
    std::ostringstream out;
    for (const layout::DynamicType& type : layout::DynamicTypes())
    {
        out << type.type << " " << type.shape << " " << Number(type.mass) << " " << type.soundId << "\n";
    }
    return out.str();
}

std::string LevelDynamicObjects()
{
    std::ostringstream out;
    for (const layout::DynamicObject& object : layout::DynamicObjects())
    {
        out << object.type << " " << Number(object.position.x) << " " << Number(object.position.y) << " "
            << Number(object.position.z) << " " << Number(object.yaw) << " " << object.startsAwake << " "
            << object.alwaysSpawn << "\n";
    }
    return out.str();
}

std::string ShapeWord(const layout::BlockShape shape)
{
    switch (shape)
    {
        case layout::BlockShape::Cylinder:
            return "CYLINDER";
        case layout::BlockShape::Sphere:
            return "SPHERE";
        case layout::BlockShape::Box:
            // Box leaves the switch to share the final return, which also catches a value outside
            // the enumeration.
            break;
    }
    return "BOX";
}

std::string LevelStatics()
{
    std::ostringstream out;
    for (const layout::SolidBlock& block : layout::Solids())
    {
        out << block.id << " " << block.file << " " << ShapeWord(block.shape) << "\n";
    }
    return out.str();
}

std::string LevelActors()
{
    std::ostringstream out;
    for (const layout::ActorSpawn& actor : layout::Actors())
    {
        out << actor.kind << " " << Number(actor.x) << " " << Number(layout::kSpawnHeight) << " "
            << Number(actor.z) << " " << actor.route << "\n";
    }
    return out.str();
}

// The first line is the number of routes, then each point is a row led by its route's index, the
// number the actor rows end with. An empty route would be counted but have no rows.
std::string Waypoints()
{
    std::ostringstream out;
    const auto& routes = layout::Routes();
    out << routes.size() << "\n";
    for (std::size_t r = 0; r < routes.size(); ++r)
    {
        for (const V2d& p : routes[r])
        {
            // The layout's points are flat: their y is the world's z, and the height is the same
            // for all.
            out << r << " " << Number(p.x) << " " << Number(layout::kSpawnHeight) << " " << Number(p.y)
                << "\n";
        }
    }
    return out.str();
}

// Three blocks, each led by its row count: the stands, the tour's positions and its look points.
std::string CameraPositions()
{
    std::ostringstream out;
    const auto& stands = layout::CameraStands();
    out << stands.size() << "\n";
    for (const V2d& stand : stands)
    {
        out << Number(stand.x) << " 400 " << Number(stand.y) << "\n";
    }
    // The tour's curves take their parameter evenly over the points, so dense points on the key
    // polyline put every key exactly at its parameter.
    const int positionCount = 101;
    out << positionCount << "\n";
    for (int i = 0; i < positionCount; ++i)
    {
        // Dividing by the count less one makes the parameter run from 0 to 1 inclusive in steps of
        // 0.01. Position keys have two decimals, so the key at 0.63 is exactly row 63.
        const V3d p = layout::InterpolateKeys(layout::TourPositionKeys(),
                                              static_cast<float>(i) / static_cast<float>(positionCount - 1));
        out << Number(p.x) << " " << Number(p.y) << " " << Number(p.z) << "\n";
    }
    // Look keys have three decimals, so they need steps of 0.001: the key at 0.667 falls on row
    // 667.
    const int lookCount = 1001;
    out << lookCount << "\n";
    for (int i = 0; i < lookCount; ++i)
    {
        const V3d p = layout::InterpolateKeys(layout::TourLookKeys(),
                                              static_cast<float>(i) / static_cast<float>(lookCount - 1));
        out << Number(p.x) << " " << Number(p.y) << " " << Number(p.z) << "\n";
    }
    return out.str();
}

// Five "name=value" lines per area. Neighbours, portals and radii are parallel lists, so entry i
// of each must describe the same doorway.
std::string AreaList()
{
    const float y = layout::kSpawnHeight;
    std::ostringstream out;
    for (const layout::Area& area : layout::Areas())
    {
        out << "id=" << area.id << "\n";
        out << "polygon=";
        for (std::size_t i = 0; i < area.polygon.size(); ++i)
        {
            out << (i > 0 ? ";" : "") << Point(area.polygon[i].x, y, area.polygon[i].y);
        }
        out << "\nneighbours=";
        for (std::size_t i = 0; i < area.portals.size(); ++i)
        {
            out << (i > 0 ? ";" : "") << area.portals[i].neighbour;
        }
        out << "\nportals=";
        for (std::size_t i = 0; i < area.portals.size(); ++i)
        {
            out << (i > 0 ? ";" : "") << Point(area.portals[i].middle.x, y, area.portals[i].middle.y);
        }
        // Crossings are measured at floor height against portal points at walking height, so the
        // radius reaches down to the floor across the doorway's width.
        out << "\nradii=";
        for (std::size_t i = 0; i < area.portals.size(); ++i)
        {
            // The radius is the hypotenuse of the usable half width and the height: 30 across at
            // height 40 would give 50. The half width must exceed the margin, as squaring hides a
            // negative sign.
            const float across = area.portals[i].halfWidth - layout::kPortalMargin;
            out << (i > 0 ? ";" : "") << Number(std::sqrt(across * across + y * y));
        }
        out << "\n";
    }
    return out.str();
}

// A sound's number is its position, so a new file belongs at the end; inserting one earlier
// renumbers those after it.
std::string SoundList(const std::vector<std::string>& files)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        out << i << " audio/sfx/" << files[i] << "\n";
    }
    return out.str();
}
} // namespace

bool WriteAll(const std::string& root)
{
    const std::string data = root + "/DATA/";
    std::vector<std::string> actorSounds;
    for (const layout::KindInfo& kind : layout::Kinds())
    {
        // The kinds are listed in order from 0, so each sound's row number equals its kind.
        actorSounds.push_back(kind.soundFile);
    }
    bool ok = WriteText(data + "ACTOR_PROPERTIES.txt", ActorProperties());
    // The write stands left of "&& ok" so that an earlier failure doesn't skip it: every file is
    // attempted, and one failure makes the result false.
    ok = WriteText(data + "ACTOR_ASSETS.txt", ActorAssets()) && ok;
    ok = WriteText(data + "DYNOBJ_ASSETS.txt", DynamicAssets()) && ok;
    ok = WriteText(data + "DYNOBJ_PROPERTIES.txt", DynamicProperties()) && ok;
    ok = WriteText(data + "LEVEL_DYNOBJS.TXT", LevelDynamicObjects()) && ok;
    ok = WriteText(data + "LEVEL_STATICS.TXT", LevelStatics()) && ok;
    ok = WriteText(data + "LEVEL_ACTORS.TXT", LevelActors()) && ok;
    ok = WriteText(data + "WAYPOINTS.TXT", Waypoints()) && ok;
    ok = WriteText(data + "CAMERA_POSITIONS.txt", CameraPositions()) && ok;
    ok = WriteText(data + "AreaList.txt", AreaList()) && ok;
    ok = WriteText(data + "GAME_SOUNDS.txt", SoundList({"pickup.wav", "linkbreak.wav", "menumove.wav",
                                                        "menuselect.wav", "chaincut.wav"})) &&
         ok;
    ok = WriteText(data + "ACTOR_SOUNDS.txt", SoundList(actorSounds)) && ok;
    // This order must match the sound ids in the layout's dynamic types, from 0 for the crate to 5
    // for the door.
    ok = WriteText(data + "DYNOBJ_SOUNDS.txt",
                   SoundList({"obj_crate.wav", "obj_barrel.wav", "obj_ball.wav", "obj_can.wav",
                              "obj_trolley.wav", "obj_door.wav"})) &&
         ok;
    return ok;
}

} // namespace data_files
