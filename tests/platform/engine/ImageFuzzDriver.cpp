/*
 * Runs a fuzz target as a plain program: each seed is fed cut to every length from empty to whole,
 * then as a fixed number of randomly damaged copies. The linked target supplies FuzzSeeds and
 * LLVMFuzzerTestOneInput. The generator starts from a constant, so a build repeats the same inputs
 * on each run, and a bad input shows as a crash or abort.
 */
#include "platform/engine/ImageFuzzDriver.h"

#include <cstdio>

namespace
{

using texture_test::Bytes;

constexpr int MUTATIONS_PER_SEED = 1500;

struct Mutator
{
    // Must not be zero: the shifts and xors in Next would then give zero forever.
    std::uint32_t state = 0x1234567u;

    std::uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    std::size_t Below(const std::size_t limit) { return limit == 0 ? 0 : Next() % limit; }
};

void Mutate(Mutator& mutator, Bytes& bytes)
{
    static const std::uint8_t boundaryBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    static const std::uint32_t boundaryWords[] = {0u,          1u,      0x7FFFFFFFu, 0x80000000u,
                                                  0xFFFFFFFFu, 0x4000u, 0x10000u};
    const int edits = 1 + static_cast<int>(mutator.Below(4));
    // Emptiness is tested before each edit because a cut at 0 leaves no bytes, and Below(0) would
    // still return index 0.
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
                const std::uint32_t word =
                    boundaryWords[mutator.Below(sizeof(boundaryWords) / sizeof(std::uint32_t))];
                // Writes the low byte first and stops at the end of the data: 0x4000 becomes 00 40
                // 00 00.
                for (std::size_t b = 0; b < 4 && at + b < bytes.size(); ++b)
                {
                    bytes[at + b] = static_cast<std::uint8_t>(word >> (8 * b));
                }
                break;
            }
            case 3:
                bytes.resize(at);
                break;
            default:
                bytes.insert(bytes.begin() + static_cast<long>(at), 1 + mutator.Below(16),
                             static_cast<std::uint8_t>(mutator.Next()));
                break;
        }
    }
}

void Feed(const Bytes& bytes)
{
    LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

} // namespace

int main()
{
    const std::vector<Bytes> seeds = FuzzSeeds();
    Mutator mutator;
    std::size_t inputs = 0;
    for (const Bytes& seed : seeds)
    {
        for (std::size_t length = 0; length <= seed.size(); ++length)
        {
            Feed(Bytes(seed.begin(), seed.begin() + static_cast<long>(length)));
            ++inputs;
        }
        for (int i = 0; i < MUTATIONS_PER_SEED; ++i)
        {
            Bytes bytes = seed;
            Mutate(mutator, bytes);
            Feed(bytes);
            ++inputs;
        }
    }
    std::printf("%zu inputs from %zu seeds\n", inputs, seeds.size());
    // Without seeds nothing was fed, so the run counts as failed.
    return seeds.empty() ? 1 : 0;
}
