/*
 * Reads the models named in two list files into master clumps and hands out clones of them by
 * index. The constructor loads both lists, actors first, and each record becomes one entry through
 * LoadClump. A list that cannot be read leaves its vector empty, so requests for its clones answer
 * null.
 */
#include "level/AssetBank.h"

#include "level/AssetListReader.h"
#include "shell/ShellServices.h"

#include <string>

namespace
{

// The character models name their textures; they are looked up here.
constexpr const char* CHARACTER_TEXTURE_PATH = "./textures/";

Clump* CloneEntry(const std::vector<Clump*>& models, const int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= models.size())
    {
        return nullptr;
    }
    const Clump* master = models[static_cast<std::size_t>(index)];
    return master != nullptr ? ClumpClone(master) : nullptr;
}

void DestroyEntries(std::vector<Clump*>& models)
{
    for (Clump*& model : models)
    {
        if (model != nullptr)
        {
            ClumpDestroy(model);
            // Cleared so that a second pass over the list cannot destroy the same clump twice.
            model = nullptr;
        }
    }
}

} // namespace

AssetBank::AssetBank()
{
    LoadActorAssets();
    LoadDynObjAssets();
}

AssetBank::~AssetBank()
{
    DestroyActorClumps();
    DestroyDynObjClumps();
    actorModels.clear();
    dynObjModels.clear();
}

Clump* AssetBank::CloneActorClump(const int index) const
{
    return CloneEntry(actorModels, index);
}

Clump* AssetBank::CloneDynObjClump(const int index) const
{
    return CloneEntry(dynObjModels, index);
}

void AssetBank::LoadActorAssets()
{
    std::string text;
    if (!ShellLoadTextFile(ACTOR_ASSETS_PATH, text))
    {
        return;
    }
    // Has to be set before the clumps are read. LoadDynObjAssets sets no path of its own, so the
    // constructor's order matters to it as well.
    ImageSetPath(CHARACTER_TEXTURE_PATH);
    AssetListReader reader(text);
    std::string path;
    while (reader.ReadActorAsset(path))
    {
        // Appends without clearing, so a repeated load would add its models after the existing
        // ones.
        actorModels.push_back(LoadClump(path.c_str()));
    }
}

void AssetBank::LoadDynObjAssets()
{
    std::string text;
    if (!ShellLoadTextFile(DYNOBJ_ASSETS_PATH, text))
    {
        return;
    }
    AssetListReader reader(text);
    std::string path;
    while (reader.ReadDynObjAsset(path))
    {
        dynObjModels.push_back(LoadClump(path.c_str()));
    }
}

void AssetBank::DestroyActorClumps()
{
    DestroyEntries(actorModels);
}

void AssetBank::DestroyDynObjClumps()
{
    DestroyEntries(dynObjModels);
}

Clump* LoadClump(const char* path)
{
    char* copy = ShellCreatePath(path);
    if (copy == nullptr)
    {
        return nullptr;
    }
    Stream* stream = StreamOpen(STREAM_FILENAME, STREAM_READ, copy);
    // The copy is only needed for opening; freeing it before the null test covers both outcomes.
    ShellDestroyPath(copy);
    if (stream == nullptr)
    {
        return nullptr;
    }
    Clump* clump = nullptr;
    // Leaves the stream at the clump's data, where ClumpStreamRead has to start.
    if (StreamFindChunk(stream, CHUNK_CLUMP, nullptr, nullptr))
    {
        clump = ClumpStreamRead(stream);
    }
    StreamClose(stream, nullptr);
    return clump;
}

Clump* LoadClumpFile(const char* path)
{
    return LoadClump(path);
}
