#include "EmitterClass.h"

#include "ParticleSettings.h"

#include <cstddef>

namespace
{

struct BlockKind
{
    std::uint32_t flag = 0;
    int id = 0;
    int size = 0;
};

const BlockKind blockKinds[] = {
    {EMITTER_CLASS_STANDARD, EMITTER_PROPERTY_STANDARD, static_cast<int>(sizeof(EmitterStandardSettings))},
    {EMITTER_CLASS_COLOR, EMITTER_PROPERTY_COLOR, static_cast<int>(sizeof(EmitterColorSettings))},
    {EMITTER_CLASS_SIZE, EMITTER_PROPERTY_SIZE, static_cast<int>(sizeof(EmitterSizeSettings))},
    {EMITTER_CLASS_TANK, EMITTER_PROPERTY_TANK, static_cast<int>(sizeof(EmitterTankSettings))},
};

// Every block starts on a boundary that suits any of its fields.
int AlignUp(const int offset)
{
    constexpr int alignment = static_cast<int>(alignof(std::max_align_t));
    return (offset + alignment - 1) / alignment * alignment;
}

} // namespace

EmitterClass* EmitterClassCreate(const std::uint32_t flags)
{
    EmitterClass* emitterClass = new EmitterClass();
    emitterClass->flags = flags;
    int offset = 0;
    for (const BlockKind& kind : blockKinds)
    {
        if ((flags & kind.flag) == 0)
        {
            continue;
        }
        emitterClass->propertyTable.entries.push_back(PropertyTableEntry{kind.id, offset, kind.size});
        offset = AlignUp(offset + kind.size);
    }
    emitterClass->propertyTable.dataSize = offset;
    if (emitterClass->propertyTable.entries.empty())
    {
        delete emitterClass;
        return nullptr;
    }
    return emitterClass;
}

bool EmitterClassDestroy(EmitterClass* emitterClass)
{
    if (emitterClass == nullptr)
    {
        return false;
    }
    --emitterClass->refCount;
    if (emitterClass->refCount <= 0)
    {
        delete emitterClass;
    }
    return true;
}

EmitterClass* EmitterClassAddRef(EmitterClass* emitterClass)
{
    if (emitterClass != nullptr)
    {
        ++emitterClass->refCount;
    }
    return emitterClass;
}

PropertyTable* EmitterClassGetPropertyTable(EmitterClass* emitterClass)
{
    return emitterClass != nullptr ? &emitterClass->propertyTable : nullptr;
}
