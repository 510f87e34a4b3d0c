#pragma once

#include <cstddef>
#include <cstdint>

// The engine's life cycle: init with the shell's memory functions, open on the window, device and
// video-mode choice, start, and the way back down. The shell calls these in a fixed order and undoes
// them in reverse when a step fails.

// The allocator table the shell hands to the engine, in this order. The engine passes a trailing
// hint word that the shell's functions ignore.
struct MemoryFunctions
{
    void* (*allocate)(std::size_t size, std::uint32_t hint) = nullptr;
    void (*free)(void* pointer) = nullptr;
    void* (*reallocate)(void* pointer, std::size_t size, std::uint32_t hint) = nullptr;
    void* (*allocateZeroed)(std::size_t count, std::size_t size, std::uint32_t hint) = nullptr;
};

struct VideoMode
{
    int width = 0;
    int height = 0;
    int depth = 0;
    std::uint32_t flags = 0; // bit 0: exclusive (full screen)
};

constexpr std::uint32_t VIDEO_MODE_EXCLUSIVE = 1;

bool EngineInit(const MemoryFunctions* memory, std::uint32_t flags, std::size_t resourceArenaSize);
bool EngineOpen(void* display);
bool EngineStart();
bool EngineStop();
bool EngineClose();
bool EngineTerm();

int EngineGetNumSubSystems();
int EngineGetCurrentSubSystem();
bool EngineSetSubSystem(int index);
int EngineGetNumVideoModes();
bool EngineGetVideoModeInfo(VideoMode* mode, int index);
bool EngineSetVideoMode(int index);
int EngineGetCurrentVideoMode();

// The window the engine was opened on (null headless or before EngineOpen).
void* EngineGetDisplay();

// Allocation through the memory functions given to EngineInit (the C library before that).
void* EngineMalloc(std::size_t size, std::uint32_t hint);
void EngineFree(void* pointer);

// Plugins. Each answers 1 when attached; only after EngineInit and before EngineOpen.
int WorldPluginAttach();
int SplinePluginAttach();
int CollisionPluginAttach();
int HierarchyAnimPluginAttach();
int AnimToolkitAttach();
int SkinPluginAttach();
int ParticleTankPluginAttach();
int ParticlePluginAttach();
int MatFxPluginAttach();
int LogoPluginAttach();
