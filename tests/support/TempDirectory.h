#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

// A fresh folder for one test, removed with everything in it when the test ends. `Enter` makes it
// the current directory for the test's life, as the game runs in its data folder.
class TempDirectory
{
public:
    TempDirectory()
    {
        char pattern[] = "/tmp/vexa-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made != nullptr ? made : "/tmp";
        previous = std::filesystem::current_path().string();
    }

    ~TempDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(path, ignored);
    }

    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    void Enter() const { std::filesystem::current_path(path); }
    // Back to the directory the folder was made in.
    void Leave() const { std::filesystem::current_path(previous); }

    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path full = std::filesystem::path(path) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::FILE* file = std::fopen(full.c_str(), "wb");
        if (file != nullptr)
        {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return full.string();
    }

    std::string Read(const std::string& relative) const
    {
        const std::filesystem::path full = std::filesystem::path(path) / relative;
        std::string bytes;
        std::FILE* file = std::fopen(full.c_str(), "rb");
        if (file == nullptr)
        {
            return bytes;
        }
        char buffer[4096];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        {
            bytes.append(buffer, count);
        }
        std::fclose(file);
        return bytes;
    }

    std::string path;

private:
    std::string previous;
};
