#pragma once

#include "Audio.h"

#include <kiss_fftr.h>

namespace audio
{

// The equaliser's FFT: a Hann-windowed 512-frame real transform, set up once so that a read each
// frame allocates nothing.
class SpectrumAnalyser
{
public:
    static constexpr int WINDOW_FRAMES = 2 * SPECTRUM_SIZE;

    SpectrumAnalyser();
    ~SpectrumAnalyser();
    SpectrumAnalyser(const SpectrumAnalyser&) = delete;
    SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

    // Magnitudes of bins 0 to 255, scaled so that a full-scale tone gives about 1 in its bin; zeros
    // when the transform could not be set up.
    void Analyse(const float samples[WINDOW_FRAMES], float magnitudes[SPECTRUM_SIZE]);

private:
    kiss_fftr_cfg config = nullptr;
    float window[WINDOW_FRAMES] = {};
    float windowed[WINDOW_FRAMES] = {};
    kiss_fft_cpx bins[SPECTRUM_SIZE + 1] = {};
    float scale = 0.0f;
};

} // namespace audio
