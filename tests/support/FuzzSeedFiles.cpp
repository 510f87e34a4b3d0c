/*
 * Turns glob patterns into files held in memory, one pattern after another, sorting what it finds
 * into files kept, files over the limit and patterns without a match.
 */
#include "support/FuzzDriver.h"

#include <glob.h>

#include <cstdio>
#include <utility>

namespace
{

bool ReadWhole(const std::string& path, FuzzBytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return false;
    }
    std::uint8_t buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart,
    // and it must be asked before the file is closed.
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

} // namespace

FuzzSeedFiles ReadFuzzSeedFiles(const std::vector<std::string>& patterns, const std::size_t sizeLimit)
{
    FuzzSeedFiles seeds;
    for (const std::string& pattern : patterns)
    {
        // Zeroed, so the loop below has no paths after a failed glob.
        glob_t found{};
        if (glob(pattern.c_str(), 0, nullptr, &found) != 0)
        {
            seeds.unmatched.push_back(pattern);
        }
        for (std::size_t i = 0; i < found.gl_pathc; ++i)
        {
            FuzzSeedFile file;
            file.path = found.gl_pathv[i];
            if (!ReadWhole(file.path, file.bytes))
            {
                continue;
            }
            if (sizeLimit != 0 && file.bytes.size() > sizeLimit)
            {
                ++seeds.skipped;
                continue;
            }
            seeds.files.push_back(std::move(file));
        }
        globfree(&found);
    }
    return seeds;
}
