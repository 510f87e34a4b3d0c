#pragma once

#include "platform/engine/Engine.h"

#include <cstddef>
#include <string>

// Textures are read DDS-first: a "<image path><name>.dds" file, when one exists, goes to the engine's
// DDS reader; any other texture to the reader that was installed before (the engine's BMP and PNG
// reader). Every texture read after start-up passes through here.

// Image path, name and ".dds" together: a longer probe is handed on to the previous reader unprobed,
// never shortened into another name.
constexpr std::size_t MAX_TEXTURE_PROBE_LENGTH = 1023;

// Keeps the current read callback as the previous reader and installs ReadTexturePreferDds. A second
// call keeps the first previous reader.
void InstallDdsTextureReader();

// The read callback. When the probe file exists the DDS reader's answer stands, null included: there
// is no second try with the previous reader. An empty mask name counts as none.
Texture* ReadTexturePreferDds(const char* name, const char* maskName);

// The size of a file in bytes through the path resolver (either separator, any letter case), or -1
// when it cannot be opened. An empty file counts as present.
long ProbeFileSize(const char* path);

// Appends the suffix unless the text is longer than the suffix and already ends with it in any
// letter case.
void AppendSuffixIfMissing(std::string& text, const char* suffix);

// Cuts the text at its last '.'; false, with the text unchanged, when it has none.
bool StripExtension(std::string& text);
