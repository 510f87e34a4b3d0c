/*
 * Turns one window of samples into a spectrum of bin magnitudes. The constructor prepares the
 * transform, the window and the scale, and Analyse then reuses them with the member scratch
 * arrays, so one object serves one call at a time.
 */
#include "SpectrumAnalyser.h"

#include <cmath>

namespace audio
{

SpectrumAnalyser::SpectrumAnalyser()
{
    config = kiss_fftr_alloc(WINDOW_FRAMES, 0, nullptr, nullptr);
    const double pi = std::acos(-1.0);
    double windowSum = 0.0;
    for (int i = 0; i < WINDOW_FRAMES; ++i)
    {
        // The window is 0 at i = 0 and peaks at 1 halfway; for 512 frames it sums to 256, which
        // makes scale 2 / 256.
        window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * pi * i / WINDOW_FRAMES));
        windowSum += window[i];
    }
    // A sine of amplitude 1 gives |X| = amplitude x window sum / 2 in its bin.
    scale = windowSum > 0.0 ? static_cast<float>(2.0 / windowSum) : 0.0f;
}

SpectrumAnalyser::~SpectrumAnalyser()
{
    kiss_fftr_free(config);
}

void SpectrumAnalyser::Analyse(const float samples[WINDOW_FRAMES], float magnitudes[SPECTRUM_SIZE])
{
    if (config == nullptr)
    {
        for (int bin = 0; bin < SPECTRUM_SIZE; ++bin)
        {
            magnitudes[bin] = 0.0f;
        }
        return;
    }
    for (int i = 0; i < WINDOW_FRAMES; ++i)
    {
        windowed[i] = samples[i] * window[i];
    }
    // The transform writes SPECTRUM_SIZE + 1 bins; the last one, at half the sample rate, is not
    // passed on.
    kiss_fftr(config, windowed, bins);
    for (int bin = 0; bin < SPECTRUM_SIZE; ++bin)
    {
        magnitudes[bin] = std::sqrt(bins[bin].r * bins[bin].r + bins[bin].i * bins[bin].i) * scale;
    }
}

} // namespace audio
