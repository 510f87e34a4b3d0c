#pragma once

#include "platform/engine/PropertyTable.h"

#include <cstdint>

// The kind of a standard emitter: which settings blocks (EmitterClassFlag) its emitters carry.
// Reference counted: each emitter of the class holds one, so the game may destroy the class before
// or after the atomics that use it.
struct EmitterClass
{
    std::uint32_t flags = 0;
    PropertyTable propertyTable;
    int refCount = 1;
};

// Null for flags without any block this kit knows; unknown bits are ignored.
EmitterClass* EmitterClassCreate(std::uint32_t flags);
// Gives back one reference; null answers false.
bool EmitterClassDestroy(EmitterClass* emitterClass);
EmitterClass* EmitterClassAddRef(EmitterClass* emitterClass);
PropertyTable* EmitterClassGetPropertyTable(EmitterClass* emitterClass);
