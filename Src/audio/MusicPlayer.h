#pragma once

#include "AudioBackend.h"

#include <cstdint>

// The level's music as ten looping layers, one playing at a time. The layer follows the length of the
// player's chain, and a change carries the playback position over, so the music goes on from the same
// point in the other file. The playback rate follows the chain's speed, and the equaliser shows a
// 23-band spectrum of the playing layer.
class MusicPlayer
{
public:
    static constexpr int MUSIC_LAYER_COUNT = 10;
    static constexpr int EQUALISER_BAND_COUNT = 23;

    // Plays through the platform's audio layer, on the device the sound manager opened.
    MusicPlayer();
    explicit MusicPlayer(AudioBackend& audioBackend);
    // Frees whatever streams are still open, so the player may simply be deleted.
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    int LoadStreams();
    // Starts layer 1 from its start on a player with no layer playing.
    int StartOrNextLayer();
    // n above the layer count, or the layer already playing: nothing. 0 or below silences the music.
    int SetLayer(int n);
    void Pause();
    void Resume();
    // factor 1 plays at layer 1's own rate; the play frame passes the chain's speed + 0.5.
    int SetPlaybackRate(float factor);
    void GetSpectrum(float out[EQUALISER_BAND_COUNT]);
    // Frees every layer's stream that is open; a second call frees nothing.
    void FreeStreams();

    // 1 to MUSIC_LAYER_COUNT, or 0 when no layer is playing.
    int GetCurrentLayer() const { return currentLayer; }

private:
    std::uint32_t GetCurrentStream() const;

    AudioBackend& backend;
    // Layer n plays streams[n - 1]; 0 where the file failed to open.
    std::uint32_t streams[MUSIC_LAYER_COUNT] = {};
    int currentLayer = 0;
    // Layer 1's sample rate in Hz, the base of every rate change; 0 while unknown.
    std::uint32_t baseRate = 0;
};
