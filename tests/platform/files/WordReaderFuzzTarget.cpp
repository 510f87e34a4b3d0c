// The shared reader of every text data file. The first byte of an input chooses a cycle of four field
// kinds (two bits each), the rest is the text; every field read must keep the reader's promises.
#include "platform/files/WordReader.h"
#include "support/FuzzDriver.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

constexpr std::size_t SHORT_WORD = 8;
constexpr std::size_t LONG_WORD = 254;

FuzzBytes Input(const std::uint8_t fields, const std::string& text)
{
    FuzzBytes bytes{fields};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

bool IsWord(const std::string& word, const std::size_t limit)
{
    if (word.empty() || word.size() > limit)
    {
        return false;
    }
    for (const char c : word)
    {
        if (std::isspace(static_cast<unsigned char>(c)) != 0)
        {
            return false;
        }
    }
    return true;
}

// One field of the kind; false when it could not be read. A broken promise stops the fuzzer.
bool ReadField(WordReader& reader, const int kind)
{
    std::string word;
    int integer = 0;
    float real = 0.0f;
    switch (kind)
    {
        case 0:
        case 1:
        {
            const std::size_t limit = kind == 0 ? SHORT_WORD : LONG_WORD;
            if (!reader.ReadWord(word, limit))
            {
                return false;
            }
            if (!IsWord(word, limit))
            {
                std::abort();
            }
            return true;
        }
        case 2:
            return reader.ReadInt(integer);
        default:
            if (!reader.ReadFloat(real))
            {
                return false;
            }
            if (!std::isfinite(real))
            {
                std::abort();
            }
            return true;
    }
}

} // namespace

std::vector<FuzzBytes> FuzzSeeds()
{
    return {Input(0xe4, "3 granny\r\n\t45.5\n\n  -7 abcdefgh abcdefghi"),
            Input(0xaa, "0 audio/sfx/pickup.wav\n1 Sounds\\Move.WAV\n"),
            Input(0xff, "1e3 -0.5 3.4e38 1e-40 0x1p3 +7 .5 5. nan inf"),
            Input(0xaa, "2147483647 -2147483648 2147483648 007 - +")};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    WordReader reader(std::string(data + 1, data + size));
    for (int field = 0;; ++field)
    {
        const int kind = (data[0] >> (2 * (field % 4))) & 3;
        if (ReadField(reader, kind))
        {
            continue;
        }
        // Callers end the file at the first failure; past it the reader must still be safe, and
        // stops failing only at the end of the text.
        std::string rest;
        if (!reader.ReadWord(rest, size))
        {
            break;
        }
    }
    return 0;
}
