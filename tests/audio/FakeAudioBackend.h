/*
 * Replaces the sound output in tests, so that they can check which calls the code under test
 * makes, in what order and with what arguments. Each override first adds a line to calls and then
 * answers from the public maps and flags, which a test fills before the code under test asks for
 * them. Nothing is played, and apart from the stored stream positions no call changes a later
 * answer.
 */
#pragma once

#include "audio/AudioBackend.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Records every audio call as a line of text and answers with scripted handles, positions and spectra.
class FakeAudioBackend : public AudioBackend
{
public:
    // Holds failed calls too. Tests compare these lines character by character, so a change to the
    // format of a line breaks their expectations.
    std::vector<std::string> calls;
    bool deviceOpens = true;
    // Paths that load, with their handles; any other path fails with 0.
    std::map<std::string, std::uint32_t> sampleHandles;
    std::map<std::string, std::uint32_t> streamHandles;
    // Keyed by stream handle, not by path; a stream without an entry fails to report its rate.
    std::map<std::uint32_t, std::uint32_t> streamRates;
    // In bytes. A test may set a position to act as playback progress, and SetStreamPosition
    // writes here as well.
    std::map<std::uint32_t, std::uint64_t> streamPositions;
    bool spectrumReads = true;
    float spectrum[SPECTRUM_SIZE] = {};

    bool OpenDevice(std::uint32_t frequency) override
    {
        Record("OpenDevice(" + std::to_string(frequency) + ")");
        return deviceOpens;
    }
    void SetFactors(float distance, float rolloff, float doppler) override
    {
        Record("SetFactors(" + Number(distance) + "," + Number(rolloff) + "," + Number(doppler) + ")");
    }
    std::uint32_t LoadSample(const char* path, bool positional) override
    {
        Record("LoadSample(" + std::string(path) + (positional ? ",3d)" : ",2d)"));
        // Uses find because operator[] would add an entry for every unknown path that is asked
        // for.
        const auto found = sampleHandles.find(path);
        return found == sampleHandles.end() ? 0 : found->second;
    }
    std::uint32_t GetSampleVoice(std::uint32_t sample) override
    {
        Record("GetSampleVoice(" + std::to_string(sample) + ")");
        // The voice is the sample's own number, so both appear alike in the recorded lines.
        return sample;
    }
    void SetSamplePosition(std::uint32_t sample, const V3d& position) override
    {
        Record("SetSamplePosition(" + std::to_string(sample) + "," + Vector(position) + ")");
    }
    void Apply3D() override { Record("Apply3D"); }
    void PlaySample(std::uint32_t sample, bool restart) override
    {
        Record("PlaySample(" + std::to_string(sample) + (restart ? ",restart)" : ",no restart)"));
    }
    void FreeSample(std::uint32_t sample) override { Record("FreeSample(" + std::to_string(sample) + ")"); }
    void SetListener(const V3d& position, const V3d& front, const V3d& top) override
    {
        Record("SetListener(" + Vector(position) + "|" + Vector(front) + "|" + Vector(top) + ")");
    }

    std::uint32_t OpenStream(const char* path, bool looping) override
    {
        Record("OpenStream(" + std::string(path) + (looping ? ",loop)" : ",once)"));
        const auto found = streamHandles.find(path);
        return found == streamHandles.end() ? 0 : found->second;
    }
    bool GetStreamFrequency(std::uint32_t stream, std::uint32_t& frequency) override
    {
        Record("GetStreamFrequency(" + std::to_string(stream) + ")");
        const auto found = streamRates.find(stream);
        // Handle 0 stands for a stream that failed to open and has no rate even if the map holds
        // one. On failure the caller's variable stays as it was.
        if (stream == 0 || found == streamRates.end())
        {
            return false;
        }
        frequency = found->second;
        return true;
    }
    void PlayStream(std::uint32_t stream, bool restart) override
    {
        Record("PlayStream(" + std::to_string(stream) + (restart ? ",restart)" : ",no restart)"));
    }
    void StopStream(std::uint32_t stream) override { Record("StopStream(" + std::to_string(stream) + ")"); }
    void PauseStream(std::uint32_t stream) override { Record("PauseStream(" + std::to_string(stream) + ")"); }
    std::uint64_t GetStreamPosition(std::uint32_t stream) override
    {
        Record("GetStreamPosition(" + std::to_string(stream) + ")");
        // A stream without an entry gets one here and starts at 0.
        return streamPositions[stream];
    }
    bool SetStreamPosition(std::uint32_t stream, std::uint64_t bytes) override
    {
        Record("SetStreamPosition(" + std::to_string(stream) + "," + std::to_string(bytes) + ")");
        // Kept so that a later GetStreamPosition returns it. The call succeeds for any handle,
        // also for 0.
        streamPositions[stream] = bytes;
        return true;
    }
    void SetStreamFrequency(std::uint32_t stream, std::uint32_t frequency) override
    {
        Record("SetStreamFrequency(" + std::to_string(stream) + "," + std::to_string(frequency) + ")");
    }
    bool GetStreamSpectrum(std::uint32_t stream, float magnitudes[SPECTRUM_SIZE]) override
    {
        Record("GetStreamSpectrum(" + std::to_string(stream) + ")");
        for (int bin = 0; bin < SPECTRUM_SIZE; ++bin)
        {
            // A failed read also fills the array with zeros, so a caller never finds old
            // magnitudes in it.
            magnitudes[bin] = spectrumReads ? spectrum[bin] : 0.0f;
        }
        return spectrumReads;
    }
    void FreeStream(std::uint32_t stream) override { Record("FreeStream(" + std::to_string(stream) + ")"); }

private:
    void Record(const std::string& call) { calls.push_back(call); }
    static std::string Number(float value)
    {
        char text[32] = {};
        // %g drops trailing zeros, so 1.0 is recorded as "1" and 0.5 as "0.5". It keeps six
        // significant digits, and values that differ only beyond those look the same.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
    static std::string Vector(const V3d& vector)
    {
        return Number(vector.x) + "," + Number(vector.y) + "," + Number(vector.z);
    }
};
