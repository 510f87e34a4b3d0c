#include "ai/Pathfinder.h"

#include "ai/SteeringGeometry.h"
#include "platform/files/WordReader.h"
#include "shell/ShellServices.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

// A point may lie this far outside an edge (in edge length times distance) and still count inside.
constexpr float DEAD_BAND = 0.5f;
// Nothing in a level lies farther out; a larger number in the file reads 0.
constexpr double MAX_COORDINATE = 1e6;
// Id, polygon, neighbour ids, portal points, portal radii.
constexpr std::size_t VALUES_PER_AREA = 5;
// A point item is longer than four characters ("0,0,0" is the shortest).
constexpr std::size_t SHORTEST_POINT_ITEM = 5;
constexpr std::size_t FEWEST_CORNERS = 3;

bool IsSpace(const char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(const char c)
{
    return c >= '0' && c <= '9';
}

// Optional white space and sign, then the digits up to the first other character; no digits give 0.
int ReadInteger(const std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && IsSpace(text[at]))
    {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    std::int64_t value = 0;
    while (at < text.size() && IsDigit(text[at]))
    {
        value = value * 10 + (text[at] - '0');
        if (value > static_cast<std::int64_t>(INT_MAX) + 1)
        {
            value = static_cast<std::int64_t>(INT_MAX) + 1; // saturates, as the file cannot mean more
        }
        ++at;
    }
    if (negative)
    {
        value = -value;
    }
    if (value > INT_MAX)
    {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

// Optional white space and sign, digits with an optional decimal point, an optional exponent; no
// number gives 0. Nothing else reads ("nan", "inf" and hexadecimal give 0), and a number that is not
// finite or lies beyond any level's reach reads 0 too.
float ReadNumber(const std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && IsSpace(text[at]))
    {
        ++at;
    }
    const std::size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        ++at;
    }
    std::size_t digits = 0;
    while (at < text.size() && IsDigit(text[at]))
    {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.')
    {
        ++at;
        while (at < text.size() && IsDigit(text[at]))
        {
            ++at;
            ++digits;
        }
    }
    if (digits == 0)
    {
        return 0.0f;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
    {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
        {
            ++exponent;
        }
        if (exponent < text.size() && IsDigit(text[exponent]))
        {
            while (exponent < text.size() && IsDigit(text[exponent]))
            {
                ++exponent;
            }
            at = exponent;
        }
    }
    const std::string number(text.substr(start, at - start));
    const double value = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > MAX_COORDINATE)
    {
        return 0.0f;
    }
    return static_cast<float>(value);
}

V3d ReadPoint(const std::string_view text)
{
    // Numbers end at commas; a missing one reads 0 and what follows a third comma is ignored.
    float coordinates[3] = {0.0f, 0.0f, 0.0f};
    std::size_t from = 0;
    for (float& coordinate : coordinates)
    {
        if (from > text.size())
        {
            break;
        }
        const std::size_t comma = text.find(',', from);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        coordinate = ReadNumber(text.substr(from, end - from));
        from = end + 1;
    }
    return V3d{coordinates[0], coordinates[1], coordinates[2]};
}

// The non-empty ';'-separated items of a value.
std::vector<std::string_view> SplitItems(const std::string_view value)
{
    std::vector<std::string_view> items;
    std::size_t from = 0;
    while (from <= value.size())
    {
        const std::size_t semicolon = value.find(';', from);
        const std::size_t end = semicolon == std::string_view::npos ? value.size() : semicolon;
        if (end > from)
        {
            items.push_back(value.substr(from, end - from));
        }
        from = end + 1;
    }
    return items;
}

std::vector<V3d> ReadPoints(const std::string_view value)
{
    std::vector<V3d> points;
    for (const std::string_view item : SplitItems(value))
    {
        if (item.size() >= SHORTEST_POINT_ITEM)
        {
            points.push_back(ReadPoint(item));
        }
    }
    return points;
}

// Every value of the file in order: the text after the first '=' that follows the leading '='s of a
// line, when the key before it and the value are both non-empty. The key's words play no part.
std::vector<std::string_view> CollectValues(const std::string_view text)
{
    std::vector<std::string_view> values;
    std::size_t from = 0;
    while (from < text.size())
    {
        const std::size_t newline = text.find('\n', from);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r')
        {
            line.remove_suffix(1);
        }
        const std::size_t keyStart = line.find_first_not_of('=');
        if (keyStart == std::string_view::npos)
        {
            continue;
        }
        const std::size_t equals = line.find('=', keyStart);
        if (equals == std::string_view::npos || equals + 1 >= line.size())
        {
            continue;
        }
        values.push_back(line.substr(equals + 1));
    }
    return values;
}

PathArea ReadArea(const std::string_view* values)
{
    PathArea area;
    // An id value of nothing but ';' has no item and, like one without digits, reads 0.
    const std::vector<std::string_view> idItems = SplitItems(values[0]);
    if (!idItems.empty())
    {
        area.id = ReadInteger(idItems.front());
    }
    area.polygon = ReadPoints(values[1]);
    for (const std::string_view item : SplitItems(values[2]))
    {
        area.neighbourIds.push_back(ReadInteger(item));
    }
    area.portalPoints = ReadPoints(values[3]);
    for (const std::string_view item : SplitItems(values[4]))
    {
        area.portalRadii.push_back(ReadNumber(item));
    }

    area.hasCentroid = area.polygon.size() >= FEWEST_CORNERS;
    if (area.hasCentroid)
    {
        V3d sum;
        for (const V3d& point : area.polygon)
        {
            sum.x += point.x;
            sum.y += point.y;
            sum.z += point.z;
        }
        const float share = 1.0f / static_cast<float>(area.polygon.size());
        area.centroid = V3d{sum.x * share, sum.y * share, sum.z * share};
    }
    return area;
}

// +1 or -1 for a point clearly to one side of the edge a-b, 0 within the dead band (or for a cross
// product that is not a number).
int GetSide(const V3d& a, const V3d& b, const V3d& q)
{
    const float cross = (b.x - a.x) * (q.z - a.z) - (b.z - a.z) * (q.x - a.x);
    if (cross > DEAD_BAND)
    {
        return 1;
    }
    if (cross < -DEAD_BAND)
    {
        return -1;
    }
    return 0;
}

} // namespace

Pathfinder::Pathfinder()
{
    log.Open("pathfinder.html");
    log.enabled = 0;
}

Pathfinder::~Pathfinder() = default;

bool Pathfinder::LoadAreaList(const char* path)
{
    std::string text;
    if (path == nullptr || !WordReader::LoadText(path, text))
    {
        return false;
    }
    LoadAreaText(text);
    return true;
}

void Pathfinder::LoadAreaText(const std::string& text)
{
    // The search's nodes point into the old areas.
    ClearLists();
    areas.clear();
    const std::vector<std::string_view> values = CollectValues(text);
    for (std::size_t first = 0; first + VALUES_PER_AREA <= values.size(); first += VALUES_PER_AREA)
    {
        PathArea area = ReadArea(&values[first]);
        if (!area.hasCentroid)
        {
            const std::string message = "Area " + std::to_string(area.id) +
                                        " of the area list has fewer than three corners; no path uses it";
            ShellPrintError(message.c_str());
        }
        if (winding == 0)
        {
            DecideWinding(area);
        }
        areas.push_back(std::move(area));
    }
}

void Pathfinder::DecideWinding(const PathArea& area)
{
    const std::vector<V3d>& polygon = area.polygon;
    const std::size_t n = polygon.size();
    if (n < 2)
    {
        winding = insideSign;
        return;
    }
    int positive = 0;
    int negative = 0;
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        const V3d& before = polygon[i == 0 ? n - 1 : i - 1];
        const int side = GetSide(before, polygon[i], polygon[i + 1]);
        if (side > 0)
        {
            ++positive;
        }
        else if (side < 0)
        {
            ++negative;
        }
    }
    winding = negative > positive ? outsideSign : insideSign;
}

int Pathfinder::FindArea(const V3d& point) const
{
    for (const PathArea& area : areas)
    {
        const std::vector<V3d>& polygon = area.polygon;
        const std::size_t n = polygon.size();
        if (n < FEWEST_CORNERS)
        {
            continue;
        }
        bool outside = false;
        for (std::size_t i = 0; i < n && !outside; ++i)
        {
            const V3d& before = polygon[i == 0 ? n - 1 : i - 1];
            const int side = GetSide(before, polygon[i], point);
            outside = (winding == outsideSign && side == insideSign) ||
                      (winding == insideSign && side == outsideSign);
        }
        if (!outside)
        {
            return area.id;
        }
    }
    return -1;
}

PathArea* Pathfinder::GetArea(const int& id)
{
    for (PathArea& area : areas)
    {
        if (area.id == id)
        {
            return &area;
        }
    }
    return nullptr;
}

const PathArea* Pathfinder::GetArea(const int& id) const
{
    for (const PathArea& area : areas)
    {
        if (area.id == id)
        {
            return &area;
        }
    }
    return nullptr;
}

bool Pathfinder::FindCrossedEdge(const std::vector<V3d>& polygon, const V3d& a, const V3d& b, V3d edge[2],
                                 V3d& crossing)
{
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const std::size_t j = (i + 1) % n;
        if (IntersectSegments2D(polygon[i], polygon[j], a, b, crossing))
        {
            edge[0] = polygon[i];
            edge[1] = polygon[j];
            return true;
        }
    }
    return false;
}

V3d ParseVector3(const char* text)
{
    if (text == nullptr)
    {
        return V3d{};
    }
    return ReadPoint(text);
}
