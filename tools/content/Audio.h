#pragma once

#include <string>

// The game's sound samples (short, mono, for 3D placement) and the ten layers of the music.
namespace audio_content
{
bool WriteSamples(const std::string& root);
bool WriteMusic(const std::string& root);
} // namespace audio_content
