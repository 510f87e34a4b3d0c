// Writes a fuzz target's seed files into the corpus folder libFuzzer starts from.
#include "SceneFuzzTarget.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // The error code is not checked here: a folder that could not be made shows up as a failed
    // fopen below.
    std::filesystem::create_directories(folder, error);
    const std::vector<FuzzBytes> seeds = FuzzSeeds();
    for (std::size_t i = 0; i < seeds.size(); ++i)
    {
        const std::string name = (folder / ("seed" + std::to_string(i))).string();
        std::FILE* file = std::fopen(name.c_str(), "wb");
        if (file == nullptr)
        {
            return 1;
        }
        const bool written = std::fwrite(seeds[i].data(), 1, seeds[i].size(), file) == seeds[i].size();
        // fclose comes first in the condition so the file is closed even after a short write, and
        // because buffered bytes may fail only when they are flushed.
        if (std::fclose(file) != 0 || !written)
        {
            return 1;
        }
    }
    // An empty seed list counts as a failure too.
    return seeds.empty() ? 1 : 0;
}
