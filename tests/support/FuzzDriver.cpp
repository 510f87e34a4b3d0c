/*
 * Runs a fuzz target's inputs in one plain process: main gathers the target's own seeds and the
 * content files the arguments match, then feeds each seed's cuts and mutated copies to the target.
 * One Mutator serves all seeds in turn, so the inputs a seed gets also depend on the seeds and the
 * mutation count before it. The target's return value is ignored, and the exit status tells only
 * whether seeds were missing.
 */
#include "support/FuzzDriver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

constexpr long DEFAULT_MUTATIONS_PER_SEED = 2000;
const char* const MUTATIONS_OPTION = "--mutations=";
// Every cut of a seed is fed, so the work grows with the square of its size: larger content files are
// left to libFuzzer.
constexpr std::size_t MAX_SEED_FILE_SIZE = 4096;

// xorshift: the same inputs on every run.
struct Mutator
{
    // Must not be zero: the shifts and xors turn zero into zero again.
    std::uint32_t state = 0x2545f491u;

    std::uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // Gives 0 to limit - 1. A limit of 0 gives 0 instead of dividing by zero, and leaves the state
    // as it was.
    std::size_t Below(const std::size_t limit) { return limit == 0 ? 0 : Next() % limit; }
};

void Mutate(Mutator& mutator, FuzzBytes& bytes)
{
    static const std::uint8_t boundaryBytes[] = {0x00, 0x01, 0x7f, 0x80, 0xff};
    static const std::uint32_t boundaryWords[] = {0u,          1u,          2u,      64u,      65u,
                                                  0x7fffffffu, 0x80000000u, 0x4000u, 0x10000u, 0xffffffffu};
    // One to four edits. A cut at 0 empties the input, and the loop then ends, as no position is
    // left to edit.
    const int edits = 1 + static_cast<int>(mutator.Below(4));
    for (int edit = 0; edit < edits && !bytes.empty(); ++edit)
    {
        const std::size_t at = mutator.Below(bytes.size());
        switch (mutator.Below(5))
        {
            case 0:
                bytes[at] ^= static_cast<std::uint8_t>(1u << mutator.Below(8));
                break;
            case 1:
                bytes[at] = boundaryBytes[mutator.Below(sizeof(boundaryBytes))];
                break;
            case 2:
            {
                // Counts and sizes are mostly aligned words: hit them on their boundary half the time.
                const std::size_t word = mutator.Below(2) == 0 ? at & ~static_cast<std::size_t>(3) : at;
                const std::uint32_t value =
                    boundaryWords[mutator.Below(sizeof(boundaryWords) / sizeof(std::uint32_t))];
                // Low byte first, and clipped at the end of the input: in 7 bytes, position 6
                // aligned down to 4 takes only the three low bytes.
                for (std::size_t b = 0; b < 4 && word + b < bytes.size(); ++b)
                {
                    bytes[word + b] = static_cast<std::uint8_t>(value >> (8 * b));
                }
                break;
            }
            case 3:
                bytes.resize(at);
                break;
            default:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), 1 + mutator.Below(16),
                             static_cast<std::uint8_t>(mutator.Next()));
                break;
        }
    }
}

void Feed(const FuzzBytes& bytes)
{
    // An empty vector's data() may or may not be null; passing null makes the empty input the same
    // everywhere.
    LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

} // namespace

// The arguments are glob patterns of content files to use as seeds beside the target's own, and
// --mutations=<n>, the mutated inputs made from each seed.
int main(int argc, char** argv)
{
    long mutationsPerSeed = DEFAULT_MUTATIONS_PER_SEED;
    std::vector<std::string> patterns;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument.rfind(MUTATIONS_OPTION, 0) == 0)
        {
            // A count of zero or less leaves only the cuts to feed.
            mutationsPerSeed = std::strtol(argument.c_str() + std::strlen(MUTATIONS_OPTION), nullptr, 10);
            continue;
        }
        patterns.push_back(argument);
    }
    std::vector<FuzzBytes> seeds = FuzzSeeds();
    const std::size_t synthetic = seeds.size();
    const FuzzSeedFiles content = ReadFuzzSeedFiles(patterns, MAX_SEED_FILE_SIZE);
    for (const std::string& pattern : content.unmatched)
    {
        std::fprintf(stderr, "no content seed matches %s\n", pattern.c_str());
    }
    for (const FuzzSeedFile& file : content.files)
    {
        seeds.push_back(file.bytes);
    }
    Mutator mutator;
    std::size_t inputs = 0;
    for (const FuzzBytes& seed : seeds)
    {
        // Both ends are included, the empty input and the whole seed: a seed of 3 bytes gives 4
        // inputs.
        for (std::size_t length = 0; length <= seed.size(); ++length)
        {
            Feed(FuzzBytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(length)));
            ++inputs;
        }
        for (long i = 0; i < mutationsPerSeed; ++i)
        {
            // Each mutation starts from the seed again, so edits do not pile up.
            FuzzBytes bytes = seed;
            Mutate(mutator, bytes);
            Feed(bytes);
            ++inputs;
        }
    }
    std::printf("%zu inputs from %zu synthetic and %zu content seeds (%zu content files over %zu bytes left "
                "to libFuzzer)\n",
                inputs, synthetic, content.files.size(), content.skipped, MAX_SEED_FILE_SIZE);
    return seeds.empty() || !content.unmatched.empty() ? 1 : 0;
}
