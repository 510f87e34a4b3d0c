#include "audio/GameAudioFiles.h"

#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// Runs on OpenAL's null output unless the caller chose another.
void UseSilentOutput()
{
    setenv("ALSOFT_DRIVERS", "null", 0);
}

// A sample play runs from the physics callbacks, possibly for the same sample every frame.
void PlayGameSoundAt(benchmark::State& state)
{
    UseSilentOutput();
    const ScratchDirectory scratch;
    if (!WriteGameAudio(scratch))
    {
        state.SkipWithError("cannot write the sound files");
        return;
    }
    SoundManager sound;
    float x = 0.0f;
    for (auto _ : state)
    {
        sound.PlayGameSoundAt(GAME_SOUND_PICKUP, x, 0.0f, 100.0f);
        x += 1.0f;
    }
}
BENCHMARK(PlayGameSoundAt);

// The listener follows the camera every play frame.
void SetListener(benchmark::State& state)
{
    UseSilentOutput();
    const ScratchDirectory scratch;
    SoundManager sound;
    float x = 0.0f;
    for (auto _ : state)
    {
        sound.SetListener(x, 10.0f, 20.0f, 0.0f, 0.0f, -1.0f);
        x += 1.0f;
    }
}
BENCHMARK(SetListener);

// The equaliser reads the spectrum in every play render.
void GetSpectrum(benchmark::State& state)
{
    UseSilentOutput();
    const ScratchDirectory scratch;
    if (!WriteGameAudio(scratch))
    {
        state.SkipWithError("cannot write the music files");
        return;
    }
    const SoundManager sound;
    MusicPlayer music;
    music.LoadStreams();
    music.StartOrNextLayer();
    float bands[MusicPlayer::EQUALISER_BAND_COUNT] = {};
    for (auto _ : state)
    {
        music.GetSpectrum(bands);
        benchmark::DoNotOptimize(bands);
    }
}
BENCHMARK(GetSpectrum);

} // namespace
