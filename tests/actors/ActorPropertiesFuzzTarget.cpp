// The actor properties file, read as every actor reads it at its start: by kind, from
// "DATA/ACTOR_PROPERTIES.txt" in the game's data folder. Whatever the file holds, each actor gets a
// record within the reader's limits.
#include "actors/Actor.h"
#include "actors/ActorProperties.h"
#include "support/FuzzDriver.h"
#include "support/TempDirectory.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

FuzzBytes Text(const std::string& text)
{
    return FuzzBytes(text.begin(), text.end());
}

bool IsAttribute(const ActorAttribute attribute)
{
    return attribute >= ATTRACTION && attribute <= NEUTRAL;
}

bool IsRecord(const ActorProperties& record)
{
    return record.name.size() <= ActorPropertiesReader::MAX_NAME_LENGTH &&
           std::isfinite(record.spawnHeight) && std::isfinite(record.handHeight) &&
           std::isfinite(record.armLength) && std::isfinite(record.radius) &&
           IsAttribute(record.strongAttribute) && IsAttribute(record.weakAttribute);
}

} // namespace

std::vector<FuzzBytes> FuzzSeeds()
{
    return {
        Text("0 models/anims/clef/ 45 50 25 1 NEUTRAL NEUTRAL 12\n"
             "1 models/anims/joggers/ 45 50 25 1 SPEED STRENGTH 12\n"),
        Text("5 grannies 45\n42 25 1 INVINCIBILITY\tSPEED 12 6 fatmen 4e1 50 -25 0 speed STABILITY 1e2\n"),
        Text("7 buskers 45 50 25 1 ATTRACTION INVINCIBILITY 12 8 mimes 45 nan")};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    // The data folder is the current one only while an input runs: libFuzzer reads its corpus by
    // relative names.
    static const TempDirectory folder;
    folder.Enter();
    const std::string text(data, data + size);
    folder.Write(ACTOR_PROPERTIES_PATH, text);
    // The first kind, a later one and one the file may lack.
    for (const int kind : {0, 7, 99})
    {
        ActorProperties read;
        Actor::ReadProperties(kind, read.name, read.spawnHeight, read.handHeight, read.armLength,
                              read.animated, read.strongAttribute, read.weakAttribute, read.radius);
        if (!IsRecord(read))
        {
            std::abort();
        }
    }
    folder.Leave();

    ActorPropertiesReader reader(text);
    ActorProperties record;
    while (reader.ReadRecord(record))
    {
        if (!IsRecord(record))
        {
            std::abort();
        }
    }
    return 0;
}
