/*
 * Turns the level's text files into plain records that the content tests can check.
 * Whitespace-separated files pass through ReadWords and are cut into fixed-length records, while
 * the area list is read line by line as name=value pairs and grouped by position. Paths go through
 * DataPath, which puts the data folder in front and resolves the result. The readers do not report
 * errors: a file that cannot be opened gives an empty list and a malformed number becomes 0, so
 * callers must check sizes themselves. ReadStatics also loads the models, so it needs the engine
 * as well as the text files.
 */
#include "ContentReaders.h"

#include "platform/engine/Clump.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Frame.h"
#include "platform/files/PathResolver.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace content_test
{
namespace
{
// Empty items are dropped, so "a;;b;" gives just a and b. Positions therefore shift when a field
// is left blank, and callers that index the result need all the fields filled.
std::vector<std::string> Split(const std::string& text, const char separator)
{
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, separator))
    {
        if (!item.empty())
        {
            items.push_back(item);
        }
    }
    return items;
}

// Points are items longer than four characters, "x,y,z".
std::vector<V3d> Points(const std::string& value)
{
    std::vector<V3d> points;
    for (const std::string& item : Split(value, ';'))
    {
        // An item of four characters or fewer is taken as a filler, not a point. The shortest
        // point, "0,0,0", has five.
        if (item.size() <= 4)
        {
            continue;
        }
        const std::vector<std::string> parts = Split(item, ',');
        V3d p;
        p.x = !parts.empty() ? ToNumber(parts[0]) : 0.0f;
        p.y = parts.size() > 1 ? ToNumber(parts[1]) : 0.0f;
        p.z = parts.size() > 2 ? ToNumber(parts[2]) : 0.0f;
        points.push_back(p);
    }
    return points;
}
} // namespace

std::string DataPath(const std::string& gamePath)
{
    return files::ResolvePath(std::string(GAME_DATA_DIR) + "/" + gamePath);
}

std::vector<std::string> ReadWords(const std::string& gamePath)
{
    std::vector<std::string> words;
    std::ifstream file(DataPath(gamePath));
    std::string word;
    while (file >> word)
    {
        words.push_back(word);
    }
    return words;
}

std::vector<std::vector<std::string>> ReadRecords(const std::string& gamePath, const std::size_t fields)
{
    const std::vector<std::string> words = ReadWords(gamePath);
    std::vector<std::vector<std::string>> records;
    // The check on fields matters: with a step of 0 the loop would not end. Seven words cut by
    // three give two records, and the seventh word is dropped.
    for (std::size_t i = 0; fields > 0 && i + fields <= words.size(); i += fields)
    {
        records.emplace_back(words.begin() + static_cast<std::ptrdiff_t>(i),
                             words.begin() + static_cast<std::ptrdiff_t>(i + fields));
    }
    return records;
}

float ToNumber(const std::string& word)
{
    // Parsing stops at the first character that does not fit, and a word without a leading number
    // gives 0.
    return std::strtof(word.c_str(), nullptr);
}

int ToInt(const std::string& word)
{
    return static_cast<int>(std::strtol(word.c_str(), nullptr, 10));
}

// The names before the equals sign are ignored and five values in a row make an area: id, polygon,
// neighbours, portals, radii. Changing the order of the lines in the file changes their meaning.
std::vector<AreaRecord> ReadAreaList()
{
    std::ifstream file(DataPath("Data\\AreaList.txt"));
    std::vector<std::string> values;
    std::string line;
    while (std::getline(file, line))
    {
        // Lines may end in CR LF, and getline removes just the LF.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        std::size_t start = 0;
        // Leading equals signs are skipped, so a divider such as "=====" finds no further sign and
        // is passed over instead of counting as a value.
        while (start < line.size() && line[start] == '=')
        {
            ++start;
        }
        const std::size_t equals = line.find('=', start);
        // A line with nothing after the sign is dropped too. An area's five lines must each hold
        // some value, or the groups of five slip.
        if (equals == std::string::npos || equals == start || equals + 1 >= line.size())
        {
            continue;
        }
        values.push_back(line.substr(equals + 1));
    }
    std::vector<AreaRecord> areas;
    for (std::size_t i = 0; i + 5 <= values.size(); i += 5)
    {
        AreaRecord area;
        const std::vector<std::string> id = Split(values[i], ';');
        area.id = id.empty() ? -1 : ToInt(id[0]);
        area.polygon = Points(values[i + 1]);
        for (const std::string& item : Split(values[i + 2], ';'))
        {
            area.neighbours.push_back(ToInt(item));
        }
        area.portals = Points(values[i + 3]);
        for (const std::string& item : Split(values[i + 4], ';'))
        {
            area.radii.push_back(ToNumber(item));
        }
        areas.push_back(area);
    }
    return areas;
}

std::vector<StaticRecord> ReadStatics()
{
    std::vector<StaticRecord> statics;
    for (const auto& record : ReadRecords("DATA/LEVEL_STATICS.TXT", 3))
    {
        StaticRecord s;
        s.id = ToInt(record[0]);
        s.file = record[1];
        s.shape = record[2];
        Clump* clump = ClumpRead(DataPath("Models/" + s.file).c_str());
        // A static whose model cannot be read stays in the list with loaded false. Position and
        // box are copied out before the clump is destroyed.
        if (clump != nullptr)
        {
            s.centre = FrameGetLTM(ClumpGetFrame(clump))->pos;
            s.loaded = ClumpGetBoundingBox(clump, &s.box);
            ClumpDestroy(clump);
        }
        statics.push_back(s);
    }
    return statics;
}

bool InsideArea(const AreaRecord& area, const float x, const float z)
{
    const std::size_t n = area.polygon.size();
    if (n < 3)
    {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        const V3d& a = area.polygon[i];
        const V3d& b = area.polygon[(i + 1) % n];
        // The cross product is positive when the point lies to the left of the edge. It is not
        // divided by the edge's length: beside an edge 100 long, the limit of 0.5 is a distance of
        // 0.005.
        const float side = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
        if (side <= 0.5f)
        {
            return false;
        }
    }
    return true;
}

} // namespace content_test
