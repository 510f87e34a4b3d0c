#include "MusicPlayer.h"

#include "PlatformAudioBackend.h"

#include <cmath>
#include <cstdio>

namespace
{
// How far the chain's speed moves the music's rate: from 0.9 to 1.1 times for speeds 0 to 1.
constexpr float RATE_SPREAD = 0.2f;
// Height of an equaliser bar per unit of the root of its band's damped sum.
constexpr float EQUALISER_GAIN = 8.5f;
constexpr int LAST_SPECTRUM_BIN = 255;
} // namespace

MusicPlayer::MusicPlayer() : MusicPlayer(PlatformAudioBackend::Get()) {}

MusicPlayer::MusicPlayer(AudioBackend& audioBackend) : backend(audioBackend) {}

MusicPlayer::~MusicPlayer()
{
    FreeStreams();
}

int MusicPlayer::LoadStreams()
{
    // Loading twice must not leave the first set of streams open for the run.
    FreeStreams();
    for (int layer = 1; layer <= MUSIC_LAYER_COUNT; ++layer)
    {
        char name[256] = {};
        std::snprintf(name, sizeof(name), "audio/music/music%02d.wav", layer);
        streams[layer - 1] = backend.OpenStream(name, true);
    }
    // Without layer 1 there is no base rate, and the rate is left alone.
    std::uint32_t rate = 0;
    baseRate = backend.GetStreamFrequency(streams[0], rate) ? rate : 0;
    return 1;
}

int MusicPlayer::StartOrNextLayer()
{
    if (currentLayer >= 1)
    {
        return 1;
    }
    backend.PlayStream(streams[0], true);
    currentLayer = 1;
    return 1;
}

int MusicPlayer::SetLayer(int n)
{
    if (n == currentLayer || n > MUSIC_LAYER_COUNT)
    {
        return 1;
    }
    bool hasPosition = false;
    std::uint64_t position = 0;
    if (currentLayer >= 1)
    {
        const std::uint32_t stream = GetCurrentStream();
        position = backend.GetStreamPosition(stream);
        hasPosition = true;
        backend.StopStream(stream);
    }
    // Any value below 1 means that no layer plays.
    currentLayer = n >= 1 ? n : 0;
    if (currentLayer == 0)
    {
        return 1;
    }
    const std::uint32_t stream = GetCurrentStream();
    if (hasPosition)
    {
        backend.SetStreamPosition(stream, position);
    }
    backend.PlayStream(stream, false);
    return 1;
}

void MusicPlayer::Pause()
{
    if (currentLayer < 1)
    {
        return;
    }
    backend.PauseStream(GetCurrentStream());
}

void MusicPlayer::Resume()
{
    if (currentLayer < 1)
    {
        return;
    }
    backend.PlayStream(GetCurrentStream(), false);
}

int MusicPlayer::SetPlaybackRate(float factor)
{
    if (currentLayer < 1 || baseRate == 0)
    {
        return 1;
    }
    // The spread is a float constant and the product is truncated toward zero, so a base of 44100
    // gives 39689 at factor 0.5, the product falling just below 39690.
    const double rate = ((static_cast<double>(factor) - 1.0) * static_cast<double>(RATE_SPREAD) + 1.0) *
                        static_cast<double>(baseRate);
    // A factor so far out that no frequency follows leaves the rate as it is.
    if (!(rate >= 1.0 && rate < 4294967296.0))
    {
        return 1;
    }
    backend.SetStreamFrequency(GetCurrentStream(), static_cast<std::uint32_t>(rate));
    return 1;
}

void MusicPlayer::GetSpectrum(float out[EQUALISER_BAND_COUNT])
{
    for (int band = 0; band < EQUALISER_BAND_COUNT; ++band)
    {
        out[band] = 0.0f;
    }
    if (currentLayer < 1)
    {
        return;
    }
    float magnitudes[AudioBackend::SPECTRUM_SIZE] = {};
    if (!backend.GetStreamSpectrum(GetCurrentStream(), magnitudes))
    {
        return;
    }
    // Higher layers play more instruments; scaling by the layer keeps the bars from filling up.
    const float layerScale = 1.0f / static_cast<float>(currentLayer);
    for (float& magnitude : magnitudes)
    {
        magnitude *= layerScale;
    }
    // Bands widen with frequency: single bins at the bottom, then up to bins 130 to 255. Bin 0, the
    // constant component, is never shown.
    int low = 0;
    for (int band = 0; band < EQUALISER_BAND_COUNT; ++band)
    {
        int high = 1 << (8 * band / (EQUALISER_BAND_COUNT - 1));
        if (high > LAST_SPECTRUM_BIN)
        {
            high = LAST_SPECTRUM_BIN;
        }
        if (high <= low)
        {
            high = low + 1;
        }
        float sum = 0.0f;
        for (int bin = low + 1; bin <= high; ++bin)
        {
            sum += magnitudes[bin];
        }
        float level = std::sqrt(sum / std::log10(static_cast<float>(high - low + 10))) * EQUALISER_GAIN;
        if (!(level > 0.0f))
        {
            level = 0.0f;
        }
        if (level > 1.0f)
        {
            level = 1.0f;
        }
        out[band] = level;
        low = high;
    }
}

void MusicPlayer::FreeStreams()
{
    // A layer whose file never opened has nothing to free.
    for (std::uint32_t& stream : streams)
    {
        if (stream != 0)
        {
            backend.FreeStream(stream);
        }
        stream = 0;
    }
}

std::uint32_t MusicPlayer::GetCurrentStream() const
{
    if (currentLayer < 1 || currentLayer > MUSIC_LAYER_COUNT)
    {
        return 0;
    }
    return streams[currentLayer - 1];
}
