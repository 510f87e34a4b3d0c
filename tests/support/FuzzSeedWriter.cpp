// Writes a libFuzzer target's seeds into the corpus folder it starts from: its synthetic seeds and a
// copy of every content file the patterns match.
#include "support/FuzzDriver.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{

bool WriteSeed(const std::filesystem::path& path, const FuzzBytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    // An empty seed still leaves an empty file; its data() may be null, so fwrite is not called.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes what is still buffered, so it can fail too. It stands first so that the file
    // is closed even after a short write.
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder> [seed file patterns...]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // The error is not looked at here: without the folder the first seed fails to open and is
    // reported.
    std::filesystem::create_directories(folder, error);
    const std::vector<FuzzBytes> seeds = FuzzSeeds();
    for (std::size_t i = 0; i < seeds.size(); ++i)
    {
        if (!WriteSeed(folder / ("seed-" + std::to_string(i)), seeds[i]))
        {
            std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
            return 1;
        }
    }
    // With only the folder given the range is empty. The limit of 0 takes files of any size.
    const FuzzSeedFiles content = ReadFuzzSeedFiles(std::vector<std::string>(argv + 2, argv + argc), 0);
    for (const std::string& pattern : content.unmatched)
    {
        std::fprintf(stderr, "no content seed matches %s\n", pattern.c_str());
    }
    for (std::size_t i = 0; i < content.files.size(); ++i)
    {
        const FuzzSeedFile& file = content.files[i];
        const std::string name = std::filesystem::path(file.path).filename().string();
        // The index keeps files of the same name from different folders apart, as in
        // content-0-a.dff and content-1-a.dff.
        if (!WriteSeed(folder / ("content-" + std::to_string(i) + "-" + name), file.bytes))
        {
            std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
            return 1;
        }
    }
    std::printf("%zu synthetic and %zu content seeds in %s\n", seeds.size(), content.files.size(), argv[1]);
    return content.unmatched.empty() && !(seeds.empty() && content.files.empty()) ? 0 : 1;
}
