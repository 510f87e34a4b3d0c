#include "platform/engine/ImageFuzzDriver.h"

#include <cstdio>
#include <string>

// Writes a target's seed files into the folder given, as the corpus libFuzzer starts from.
int main(const int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::vector<texture_test::Bytes> seeds = FuzzSeeds();
    for (std::size_t i = 0; i < seeds.size(); ++i)
    {
        if (!texture_test::WriteFile(folder / ("seed-" + std::to_string(i)), seeds[i]))
        {
            std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
