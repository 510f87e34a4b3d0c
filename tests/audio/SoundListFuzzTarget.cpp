// The game's three sound lists, read as the sound manager reads them at the game's start, from the
// data folder, into samples of a recording audio stand-in; then every id of each list, and one on
// either side of it, plays.
#include "FakeAudioBackend.h"
#include "audio/SoundManager.h"
#include "support/FuzzDriver.h"
#include "support/TempDirectory.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace
{

// The longest sample file word a list may hold.
constexpr std::size_t MAX_SAMPLE_FILE_WORD = 254;

// Every other sample loads, so plays of loaded and of failed samples both run. Each name a list gives
// must be one word within its limit (a word that starts with a NUL byte names no file at all).
class ListAudioBackend : public FakeAudioBackend
{
public:
    std::uint32_t LoadSample(const char* path, const bool positional) override
    {
        FakeAudioBackend::LoadSample(path, positional);
        const std::string name = path;
        if (name.size() > MAX_SAMPLE_FILE_WORD)
        {
            std::abort();
        }
        for (const char c : name)
        {
            if (std::isspace(static_cast<unsigned char>(c)) != 0)
            {
                std::abort();
            }
        }
        ++loads;
        return loads % 2 == 0 ? loads : 0;
    }

    std::uint32_t loads = 0;
};

FuzzBytes Text(const std::string& text)
{
    return FuzzBytes(text.begin(), text.end());
}

} // namespace

std::vector<FuzzBytes> FuzzSeeds()
{
    return {Text("0 audio/sfx/pickup.wav\n1 audio/sfx/linkbreak.wav\n2 Sounds\\Move.WAV\n"),
            Text("0 a.wav 1 b.wav\t2\r\nc.wav 3"), Text("-1 x 99999999999 y 4 z")};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    // The data folder is the current one only while an input runs: libFuzzer reads its corpus by
    // relative names.
    static const TempDirectory folder;
    folder.Enter();
    const std::string text(data, data + size);
    for (const char* list : {"DATA/GAME_SOUNDS.txt", "DATA/ACTOR_SOUNDS.txt", "DATA/DYNOBJ_SOUNDS.txt"})
    {
        folder.Write(list, text);
    }
    ListAudioBackend backend;
    SoundManager sounds(backend);
    folder.Leave();
    // A list has at most one sample a two-word record.
    const int ids = static_cast<int>(size / 4) + 1;
    for (int id = -1; id <= ids; ++id)
    {
        sounds.PlayGameSound(id);
        sounds.PlayActorSoundAt(id, 1.0f, 2.0f, 3.0f);
        sounds.PlayDynObjSoundAt(id, -1.0f, 0.0f, 1.0f);
    }
    return 0;
}
