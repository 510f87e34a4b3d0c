#pragma once

// The reader fuzz targets. Built with clang, each is a libFuzzer target; otherwise the plain driver
// pushes a fixed set of mutated files through it: every cut of each seed file, then mutations of
// flipped bits, boundary bytes and words, cuts and inserted junk, the same on every run.
#include "platform/engine/TextureTestFiles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Each target file gives its seeds: small valid files of its format.
std::vector<texture_test::Bytes> FuzzSeeds();

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
