#pragma once

// The readers of outside input are fuzz targets (cmake/FuzzTarget.cmake). Built with clang, each is a
// libFuzzer target; otherwise FuzzDriver.cpp is their main and pushes a fixed set of mutated files
// through them: every cut of each seed file, then flipped bits, boundary bytes and words, cuts and
// inserted junk, the same on every run, so a failure found here is found again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using FuzzBytes = std::vector<std::uint8_t>;

// Each target gives its seeds: small valid files of its format.
std::vector<FuzzBytes> FuzzSeeds();

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A seed file of the built content.
struct FuzzSeedFile
{
    std::string path;
    FuzzBytes bytes;
};

struct FuzzSeedFiles
{
    std::vector<FuzzSeedFile> files;
    // Files left out for their size.
    std::size_t skipped = 0;
    // Patterns that match no file: content that has moved, or a data folder not laid out.
    std::vector<std::string> unmatched;
};

// The files the glob patterns match, each pattern's in name order, read whole. With a nonzero
// sizeLimit the larger files are left out.
FuzzSeedFiles ReadFuzzSeedFiles(const std::vector<std::string>& patterns, std::size_t sizeLimit);
