#pragma once

#include <string>

// Names compared as Windows compares file names: without regard to the case of ASCII letters, every
// other byte as it is. File names, texture names and image extensions all compare so.
namespace files
{

bool SameLetterIgnoringCase(char a, char b);
bool EqualIgnoringCase(const std::string& a, const std::string& b);

} // namespace files
