#pragma once

// The engine's file readers are fuzz targets. Built with clang, each is a libFuzzer target; otherwise
// FuzzDriver.cpp is their main and pushes a fixed set of mutated files through them: every cut of each
// seed file, then flipped bits, boundary bytes and words, cuts and inserted junk, the same on every
// run, so a failure found here is found again.
#include <cstddef>
#include <cstdint>
#include <vector>

using FuzzBytes = std::vector<std::uint8_t>;

// Each target gives its seeds: small valid files of its format.
std::vector<FuzzBytes> FuzzSeeds();

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
