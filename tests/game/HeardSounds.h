#pragma once

#include "platform/audio/TestWaves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace game_test
{

// What the program played, as OpenAL Soft's wave output recorded it, told apart from the content's own
// sound files: both are mixed to mono and thinned to a quarter of their rate (the game's sounds lie
// well below the thinned rate's limit), and a sound counts as heard where the recording follows its
// wave closely.
class HeardSounds
{
public:
    static constexpr int THINNING = 4;

    bool Load(const std::string& path)
    {
        testwaves::Recording recording;
        if (!testwaves::ReadWave(path, recording) || recording.rate <= 0)
        {
            return false;
        }
        rate = recording.rate / THINNING;
        heard = Thin(recording);
        return !heard.empty();
    }

    static std::vector<float> Thin(const testwaves::Recording& recording)
    {
        std::vector<float> thinned;
        const std::size_t frames = recording.Frames() / THINNING;
        thinned.reserve(frames);
        for (std::size_t i = 0; i < frames; ++i)
        {
            float sum = 0.0f;
            for (int k = 0; k < THINNING; ++k)
            {
                for (int channel = 0; channel < recording.channels; ++channel)
                {
                    sum += recording.At(i * THINNING + static_cast<std::size_t>(k), channel);
                }
            }
            thinned.push_back(sum);
        }
        return thinned;
    }

    static std::vector<float> LoadSound(const std::string& path)
    {
        testwaves::Recording recording;
        if (!testwaves::ReadWave(path, recording))
        {
            return {};
        }
        return Thin(recording);
    }

    int Rate() const { return rate; }

    double Seconds() const { return rate > 0 ? static_cast<double>(heard.size()) / rate : 0.0; }

    // The first moment anything louder than the threshold sounds; the length when nothing does.
    double FirstSound(const float threshold) const
    {
        for (std::size_t i = 0; i < heard.size(); ++i)
        {
            if (std::fabs(heard[i]) > threshold)
            {
                return static_cast<double>(i) / rate;
            }
        }
        return Seconds();
    }

    // The root mean square over the stretch.
    double Level(const double from, const double to) const
    {
        const std::size_t begin = Index(from);
        const std::size_t end = Index(to);
        double sum = 0.0;
        for (std::size_t i = begin; i < end; ++i)
        {
            sum += static_cast<double>(heard[i]) * heard[i];
        }
        return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
    }

    struct Found
    {
        double score = 0.0; // the correlation of the two waves: 1 for the sound alone at any loudness
        double at = 0.0;    // where the sound starts, in seconds
    };

    // Where between the two moments the recording follows the sound most closely, and how closely.
    Found Find(const std::vector<float>& sound, const double from, const double to) const
    {
        Found best;
        if (sound.empty())
        {
            return best;
        }
        double soundEnergy = 0.0;
        for (const float value : sound)
        {
            soundEnergy += static_cast<double>(value) * value;
        }
        const std::size_t length = sound.size();
        const std::size_t first = Index(from);
        const std::size_t last = Index(to);
        for (std::size_t start = first; start < last && start + length <= heard.size(); ++start)
        {
            double product = 0.0;
            double energy = 0.0;
            for (std::size_t i = 0; i < length; ++i)
            {
                const double value = heard[start + i];
                product += value * sound[i];
                energy += value * value;
            }
            if (energy > 0.0 && soundEnergy > 0.0 && product / std::sqrt(energy * soundEnergy) > best.score)
            {
                best.score = product / std::sqrt(energy * soundEnergy);
                best.at = static_cast<double>(start) / rate;
            }
        }
        return best;
    }

    // The recording between the two moments, to look for in another recording.
    std::vector<float> Stretch(const double from, const double to) const
    {
        return std::vector<float>(heard.begin() + static_cast<std::ptrdiff_t>(Index(from)),
                                  heard.begin() + static_cast<std::ptrdiff_t>(Index(to)));
    }

private:
    std::size_t Index(const double seconds) const
    {
        const double index = std::max(0.0, seconds) * rate;
        return std::min(heard.size(), static_cast<std::size_t>(index));
    }

    int rate = 0;
    std::vector<float> heard;
};

} // namespace game_test
