#pragma once

#include "platform/engine/EngineTypes.h"

#include <string>
#include <vector>

// Small readers of the level's text files for the content tests: the same whitespace-separated
// records the game reads, taken from the built data folder.
namespace content_test
{

// A game path ("DATA/X.txt", "Data\\AreaList.txt", "MODELS/a.dff") resolved below the data folder.
std::string DataPath(const std::string& gamePath);
// Every whitespace-separated word of a file; empty when it cannot be opened.
std::vector<std::string> ReadWords(const std::string& gamePath);
// The file's words cut into records of a fixed number of fields (a trailing part record dropped).
std::vector<std::vector<std::string>> ReadRecords(const std::string& gamePath, std::size_t fields);
float ToNumber(const std::string& word);
int ToInt(const std::string& word);

struct AreaRecord
{
    int id = 0;
    std::vector<V3d> polygon;
    std::vector<int> neighbours;
    std::vector<V3d> portals;
    std::vector<float> radii;
};

std::vector<AreaRecord> ReadAreaList();

struct StaticRecord
{
    int id = 0;
    std::string file;
    std::string shape;
    // The model's root-frame position and its box in that frame.
    V3d centre;
    BBox box;
    bool loaded = false;
};

std::vector<StaticRecord> ReadStatics();

// True when (x, z) lies inside the counter-clockwise polygon by more than the game's dead band.
bool InsideArea(const AreaRecord& area, float x, float z);

} // namespace content_test
