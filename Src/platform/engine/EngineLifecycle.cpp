#include "EngineLifecycle.h"
#include "EngineTestHooks.h"

#include <cstdlib>

namespace
{

enum class EngineStage
{
    DOWN,
    INITIALISED,
    OPENED,
    STARTED
};

struct EngineState
{
    EngineStage stage = EngineStage::DOWN;
    MemoryFunctions memory;
    void* display = nullptr;
    int currentVideoMode = 0;
};

EngineState engine;

// One windowed 1024 x 768 mode, offered last, so the shell picks it.
std::vector<VideoMode> DefaultVideoModes()
{
    return {VideoMode{1024, 768, 32, 0}};
}

std::vector<VideoMode> videoModes = DefaultVideoModes();
int subSystemCount = 1;
std::vector<std::string> callLog;
std::string failingCall;

// Records the call and answers whether it goes ahead.
bool Enter(const std::string& operation)
{
    engine_test::RecordCall(operation);
    return !engine_test::ShouldFail(operation);
}

int AttachPlugin(const std::string& name)
{
    if (!Enter(name) || engine.stage != EngineStage::INITIALISED)
    {
        return 0;
    }
    return 1;
}

} // namespace

bool EngineInit(const MemoryFunctions* memory, std::uint32_t /*flags*/, std::size_t resourceArenaSize)
{
    if (!Enter("EngineInit") || engine.stage != EngineStage::DOWN || resourceArenaSize == 0)
    {
        return false;
    }
    engine.memory = memory != nullptr ? *memory : MemoryFunctions{};
    engine.stage = EngineStage::INITIALISED;
    return true;
}

bool EngineOpen(void* display)
{
    if (!Enter("EngineOpen") || engine.stage != EngineStage::INITIALISED)
    {
        return false;
    }
    engine.display = display;
    engine.currentVideoMode = 0;
    engine.stage = EngineStage::OPENED;
    return true;
}

bool EngineStart()
{
    if (!Enter("EngineStart") || engine.stage != EngineStage::OPENED)
    {
        return false;
    }
    engine.stage = EngineStage::STARTED;
    return true;
}

bool EngineStop()
{
    engine_test::RecordCall("EngineStop");
    if (engine.stage != EngineStage::STARTED)
    {
        return false;
    }
    engine.stage = EngineStage::OPENED;
    return true;
}

bool EngineClose()
{
    engine_test::RecordCall("EngineClose");
    if (engine.stage != EngineStage::OPENED)
    {
        return false;
    }
    engine.display = nullptr;
    engine.stage = EngineStage::INITIALISED;
    return true;
}

bool EngineTerm()
{
    engine_test::RecordCall("EngineTerm");
    if (engine.stage != EngineStage::INITIALISED)
    {
        return false;
    }
    engine = EngineState{};
    return true;
}

int EngineGetNumSubSystems()
{
    return subSystemCount;
}

int EngineGetCurrentSubSystem()
{
    return 0;
}

bool EngineSetSubSystem(const int index)
{
    return Enter("EngineSetSubSystem") && index >= 0 && index < subSystemCount;
}

int EngineGetNumVideoModes()
{
    return static_cast<int>(videoModes.size());
}

bool EngineGetVideoModeInfo(VideoMode* mode, const int index)
{
    if (mode == nullptr || index < 0 || index >= EngineGetNumVideoModes())
    {
        return false;
    }
    *mode = videoModes[static_cast<std::size_t>(index)];
    return true;
}

bool EngineSetVideoMode(const int index)
{
    if (!Enter("EngineSetVideoMode") || index < 0 || index >= EngineGetNumVideoModes())
    {
        return false;
    }
    engine.currentVideoMode = index;
    return true;
}

int EngineGetCurrentVideoMode()
{
    return engine.currentVideoMode;
}

void* EngineGetDisplay()
{
    return engine.display;
}

void* EngineMalloc(const std::size_t size, const std::uint32_t hint)
{
    if (engine.memory.allocate != nullptr)
    {
        return engine.memory.allocate(size, hint);
    }
    return std::malloc(size);
}

void EngineFree(void* pointer)
{
    if (pointer == nullptr)
    {
        return;
    }
    if (engine.memory.free != nullptr)
    {
        engine.memory.free(pointer);
        return;
    }
    std::free(pointer);
}

int WorldPluginAttach()
{
    return AttachPlugin("WorldPluginAttach");
}

int SplinePluginAttach()
{
    return AttachPlugin("SplinePluginAttach");
}

int CollisionPluginAttach()
{
    return AttachPlugin("CollisionPluginAttach");
}

int HierarchyAnimPluginAttach()
{
    return AttachPlugin("HierarchyAnimPluginAttach");
}

int AnimToolkitAttach()
{
    return AttachPlugin("AnimToolkitAttach");
}

int SkinPluginAttach()
{
    return AttachPlugin("SkinPluginAttach");
}

int ParticleTankPluginAttach()
{
    return AttachPlugin("ParticleTankPluginAttach");
}

int ParticlePluginAttach()
{
    return AttachPlugin("ParticlePluginAttach");
}

int MatFxPluginAttach()
{
    return AttachPlugin("MatFxPluginAttach");
}

int LogoPluginAttach()
{
    return AttachPlugin("LogoPluginAttach");
}

namespace engine_test
{

void Reset()
{
    engine = EngineState{};
    videoModes = DefaultVideoModes();
    subSystemCount = 1;
    callLog.clear();
    failingCall.clear();
}

void FailCall(const std::string& operation)
{
    failingCall = operation;
}

const std::vector<std::string>& CallLog()
{
    return callLog;
}

void RecordCall(const std::string& operation)
{
    callLog.push_back(operation);
}

bool ShouldFail(const std::string& operation)
{
    return !failingCall.empty() && failingCall == operation;
}

void SetVideoModes(const std::vector<VideoMode>& modes)
{
    videoModes = modes;
}

void SetSubSystemCount(const int count)
{
    subSystemCount = count;
}

} // namespace engine_test
