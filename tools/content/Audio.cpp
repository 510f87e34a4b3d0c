#include "Audio.h"

#include "Layout.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace audio_content
{
namespace
{
constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

// A fixed noise source, so the same bytes come out every run.
class Noise
{
public:
    explicit Noise(const std::uint32_t seed) : state(seed) {}
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    std::uint32_t state = 1;
};

bool WriteWav(const std::string& path, const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    std::vector<short> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32000.0f));
    }
    const sf_count_t written = sf_write_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(file);
    return written == static_cast<sf_count_t>(pcm.size());
}

// One synthesised event sound: a tone that glides from one pitch to another, mixed with noise,
// under a fast attack and an exponential decay.
struct Tone
{
    double seconds = 0.2;
    double startHz = 440.0;
    double endHz = 440.0;
    double noise = 0.0;
    double decay = 10.0;
    int harmonics = 1;
    double tremoloHz = 0.0;
};

std::vector<float> Synthesise(const Tone& tone, const std::uint32_t seed)
{
    Noise noise(seed);
    const int count = static_cast<int>(tone.seconds * kRate);
    std::vector<float> out(static_cast<std::size_t>(count));
    double phase = 0.0;
    double lowPass = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double f = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        const double hz = tone.startHz * std::pow(tone.endHz / tone.startHz, f);
        phase += kTwoPi * hz / kRate;
        double value = 0.0;
        for (int h = 1; h <= tone.harmonics; ++h)
        {
            value += std::sin(phase * h) / h;
        }
        lowPass += 0.3 * (noise.Next() - lowPass);
        value = (1.0 - tone.noise) * value + tone.noise * 2.0 * lowPass;
        const double attack = std::min(1.0, t / 0.004);
        // The last few milliseconds fade to silence so the sample ends without a click.
        const double release = std::min(1.0, (tone.seconds - t) / 0.01);
        double envelope = attack * release * std::exp(-tone.decay * t);
        if (tone.tremoloHz > 0.0)
        {
            envelope *= 0.6 + 0.4 * std::sin(kTwoPi * tone.tremoloHz * t);
        }
        out[static_cast<std::size_t>(i)] = static_cast<float>(0.7 * envelope * value);
    }
    return out;
}

// Music: one bar-based loop of 16 s at 120 beats a minute, in stems that the layers add one by one.
constexpr int kMusicSeconds = 16;
constexpr int kLayerCount = 10;
constexpr double kBeat = 0.5;

double Note(const int semitonesFromA)
{
    return 440.0 * std::pow(2.0, semitonesFromA / 12.0);
}

// Plucked or struck note at time start in seconds, with its own decay.
void AddNote(std::vector<float>& stem, const double start, const double length, const double hz,
             const double level, const double decay, const int harmonics)
{
    const int first = static_cast<int>(start * kRate);
    const int count = static_cast<int>(length * kRate);
    const int total = static_cast<int>(stem.size());
    for (int i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        double value = 0.0;
        for (int h = 1; h <= harmonics; ++h)
        {
            value += std::sin(kTwoPi * hz * h * t) / (h * h);
        }
        const double envelope =
            std::min(1.0, t / 0.005) * std::exp(-decay * t) * std::min(1.0, (length - t) / 0.02);
        // Wrapping keeps notes that ring past the end inside the loop, so it joins seamlessly.
        const int at = (first + i) % total;
        stem[static_cast<std::size_t>(at)] += static_cast<float>(level * envelope * value);
    }
}

void AddDrum(std::vector<float>& stem, const double start, const double level, const double bodyHz,
             const double noiseMix, const double decay, Noise& noise)
{
    const int first = static_cast<int>(start * kRate);
    const int count = static_cast<int>(0.25 * kRate);
    const int total = static_cast<int>(stem.size());
    for (int i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double hz = bodyHz * (1.0 + 2.0 * std::exp(-30.0 * t));
        const double value = (1.0 - noiseMix) * std::sin(kTwoPi * hz * t) + noiseMix * noise.Next();
        const int at = (first + i) % total;
        stem[static_cast<std::size_t>(at)] += static_cast<float>(level * std::exp(-decay * t) * value);
    }
}

std::vector<float> Stem(const int index)
{
    const int total = kMusicSeconds * kRate;
    std::vector<float> stem(static_cast<std::size_t>(total), 0.0f);
    Noise noise(static_cast<std::uint32_t>(100 + index));
    const int beats = static_cast<int>(kMusicSeconds / kBeat);
    // Chord roots of the loop, one a bar: A minor, F, C, G (semitones from A4).
    const int roots[4] = {0, -4, 3, -2};
    for (int beat = 0; beat < beats; ++beat)
    {
        const double t = beat * kBeat;
        const int root = roots[(beat / 4) % 4];
        switch (index)
        {
            case 0: // kick on every beat
                AddDrum(stem, t, 0.5, 50.0, 0.05, 18.0, noise);
                break;
            case 1: // bass on the beat
                AddNote(stem, t, kBeat * 0.9, Note(root - 24), 0.35, 3.0, 3);
                break;
            case 2: // hi-hat on the off-beats
                AddDrum(stem, t + kBeat * 0.5, 0.12, 3000.0, 0.95, 60.0, noise);
                break;
            case 3: // chords, one a bar
                if (beat % 4 == 0)
                {
                    AddNote(stem, t, 4 * kBeat, Note(root - 12), 0.12, 0.8, 2);
                    AddNote(stem, t, 4 * kBeat, Note(root - 12 + (root == 0 || root == -2 ? 3 : 4)), 0.1, 0.8,
                            2);
                    AddNote(stem, t, 4 * kBeat, Note(root - 5), 0.1, 0.8, 2);
                }
                break;
            case 4: // snare on two and four
                if (beat % 2 == 1)
                {
                    AddDrum(stem, t, 0.25, 180.0, 0.7, 20.0, noise);
                }
                break;
            case 5: // a plucked arpeggio in eighths
            {
                const int steps[4] = {0, 7, 12, 7};
                AddNote(stem, t, kBeat * 0.5, Note(root + steps[beat % 4]), 0.12, 8.0, 4);
                AddNote(stem, t + kBeat * 0.5, kBeat * 0.5, Note(root + steps[(beat + 1) % 4] + 12), 0.08,
                        8.0, 4);
                break;
            }
            case 6: // the tune
            {
                const int tune[16] = {12, 15, 17, 15, 12, 10, 8, 10, 15, 12, 10, 7, 8, 10, 12, 12};
                AddNote(stem, t, kBeat, Note(tune[beat % 16]), 0.13, 2.5, 3);
                break;
            }
            case 7: // handclaps and a shaker
                AddDrum(stem, t + kBeat * 0.25, 0.06, 6000.0, 1.0, 80.0, noise);
                AddDrum(stem, t + kBeat * 0.75, 0.06, 6000.0, 1.0, 80.0, noise);
                break;
            case 8: // a high counter-melody
            {
                const int counter[8] = {24, 22, 20, 19, 20, 22, 24, 27};
                if (beat % 2 == 0)
                {
                    AddNote(stem, t, 2 * kBeat, Note(counter[(beat / 2) % 8]), 0.07, 1.5, 1);
                }
                break;
            }
            default: // a bright bell on each bar
                if (beat % 4 == 0)
                {
                    AddNote(stem, t, 4 * kBeat, Note(root + 24), 0.08, 1.2, 5);
                }
                break;
        }
    }
    return stem;
}
} // namespace

bool WriteSamples(const std::string& root)
{
    const std::string folder = root + "/audio/sfx/";
    struct Sample
    {
        std::string file;
        Tone tone;
    };
    std::vector<Sample> samples = {
        {"pickup.wav", Tone{0.25, 500.0, 1200.0, 0.0, 8.0, 2, 0.0}},
        {"linkbreak.wav", Tone{0.3, 900.0, 200.0, 0.4, 10.0, 3, 0.0}},
        {"menumove.wav", Tone{0.08, 900.0, 900.0, 0.0, 30.0, 1, 0.0}},
        {"menuselect.wav", Tone{0.18, 660.0, 990.0, 0.0, 12.0, 2, 0.0}},
        {"chaincut.wav", Tone{0.35, 2000.0, 400.0, 0.6, 9.0, 1, 0.0}},
        {"obj_crate.wav", Tone{0.2, 160.0, 120.0, 0.6, 20.0, 2, 0.0}},
        {"obj_barrel.wav", Tone{0.35, 110.0, 90.0, 0.3, 9.0, 4, 0.0}},
        {"obj_ball.wav", Tone{0.15, 300.0, 180.0, 0.1, 25.0, 1, 0.0}},
        {"obj_can.wav", Tone{0.2, 1800.0, 1500.0, 0.2, 18.0, 5, 0.0}},
        {"obj_trolley.wav", Tone{0.45, 700.0, 650.0, 0.5, 6.0, 3, 30.0}},
        {"obj_door.wav", Tone{0.45, 80.0, 60.0, 0.5, 5.0, 3, 0.0}},
    };
    // Each group has its own voice: a short "hup" at its own pitch and colour.
    const double voices[8][3] = {{330, 260, 2}, {520, 440, 1}, {180, 150, 4}, {700, 900, 1},
                                 {120, 100, 3}, {600, 500, 2}, {140, 110, 5}, {400, 600, 3}};
    for (const layout::KindInfo& kind : layout::Kinds())
    {
        const double* v = voices[kind.kind];
        samples.push_back(
            Sample{kind.soundFile, Tone{0.22, v[0], v[1], 0.08, 10.0, static_cast<int>(v[2]), 8.0}});
    }
    bool ok = true;
    std::uint32_t seed = 7;
    for (const Sample& sample : samples)
    {
        ok = WriteWav(folder + sample.file, Synthesise(sample.tone, seed++)) && ok;
    }
    return ok;
}

bool WriteMusic(const std::string& root)
{
    const std::size_t total = static_cast<std::size_t>(kMusicSeconds) * static_cast<std::size_t>(kRate);
    std::vector<float> mix(total, 0.0f);
    bool ok = true;
    for (int layer = 1; layer <= kLayerCount; ++layer)
    {
        const std::vector<float> stem = Stem(layer - 1);
        for (std::size_t i = 0; i < total; ++i)
        {
            mix[i] += stem[i];
        }
        // Layer n adds stem n to the layer before it: same length and format, so playback can jump
        // between layers at the same byte.
        char name[64] = {};
        std::snprintf(name, sizeof(name), "music%02d.wav", layer);
        std::vector<float> scaled(mix);
        for (float& s : scaled)
        {
            s *= 0.6f;
        }
        ok = WriteWav(root + "/audio/music/" + name, scaled) && ok;
    }
    return ok;
}

} // namespace audio_content
