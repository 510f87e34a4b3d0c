#pragma once

#include "platform/engine/Engine.h"

#include <vector>

constexpr const char* ACTOR_ASSETS_PATH = "DATA/ACTOR_ASSETS.txt";
constexpr const char* DYNOBJ_ASSETS_PATH = "DATA/DYNOBJ_ASSETS.txt";

// The master copy of every character model and every dynamic-object model, read once from the two
// model lists. An actor kind and an object type are indices here; a model that failed to load keeps
// its place as a null entry, so no later index shifts. The level asks for clones, which belong to
// whoever asked; the bank destroys only its masters.
class AssetBank
{
public:
    AssetBank();
    ~AssetBank();
    AssetBank(const AssetBank&) = delete;
    AssetBank& operator=(const AssetBank&) = delete;

    // A new clone of the model at index; null for an index outside the list or a null entry.
    Clump* CloneActorClump(int index) const;
    Clump* CloneDynObjClump(int index) const;

    void LoadActorAssets();
    void LoadDynObjAssets();

    std::vector<Clump*> actorModels;
    std::vector<Clump*> dynObjModels;

private:
    void DestroyActorClumps();
    void DestroyDynObjClumps();
};

// One model file: the first clump chunk of the file, opened through the path copy; null when the
// file cannot be opened, has no clump or does not read. The two names serve different callers.
Clump* LoadClump(const char* path);
Clump* LoadClumpFile(const char* path);
