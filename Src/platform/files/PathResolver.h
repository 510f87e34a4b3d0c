#pragma once

#include <cstdio>
#include <string>

// The game names its files as a Windows program does: '\' or '/' between folders and any letter
// case ("DATA/...", "Data\AreaList.txt", "MODELS/x.dff"). Every file open in the program, the game's
// own and each platform layer's, passes through here so that all those names reach the same file.
namespace files
{

// Turns a game path into a path on disk. Both separators split components, "." components are
// skipped, ".." goes up, and a relative path starts at the current directory. Each component is
// matched against the directory's listing, an exact match first and otherwise the first entry (in
// name order) equal without regard to case. From the first component that matches nothing on, the
// rest is kept as written, so a file about to be created keeps its name.
std::string ResolvePath(const std::string& path);

// True when the path resolves to an existing regular file.
bool FileExists(const std::string& path);

// fopen over ResolvePath; null when the file cannot be opened.
std::FILE* OpenFile(const std::string& path, const char* mode);

} // namespace files
