/*
 * Runs the audio interface with no device open: the open must report failure, loads must give
 * handle 0, and the calls made with that handle must simply return.
 */
#include "TestWaves.h"
#include "audio/ScratchDirectory.h"

#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// A machine where no output opens at all: OpenAL is offered only a driver that does not exist.
TEST(AudioWithoutDeviceTest, AFailedOpenIsNotFatalAndEveryCallAfterItDoesNothing)
{
    // Has to come before OpenDevice, because OpenAL Soft reads its configuration once per process;
    // the final 1 replaces a value already in the environment.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    const ScratchDirectory scratch;
    ASSERT_TRUE(testwaves::WriteTone((scratch.path / "tone.wav").string(), 1, 44100, 4410, 440.0, 0.5));

    EXPECT_FALSE(audio::OpenDevice(44100));
    EXPECT_FALSE(audio::IsDeviceOpen());
    audio::SetFactors(0.004f, 0.004f, 0.004f);
    const audio::Handle sample = audio::LoadSample("tone.wav", true);
    const audio::Handle stream = audio::OpenStream("tone.wav", true);
    EXPECT_EQ(sample, 0U);
    EXPECT_EQ(stream, 0U);
    // From here to Apply3D and the play calls nothing is asserted, so a crash or hang is what
    // would fail the test.
    audio::GetSampleVoice(sample);
    audio::SetSamplePosition(sample, audio::Vector3{1.0f, 0.0f, 0.0f});
    audio::SetListener(audio::Vector3{}, audio::Vector3{0.0f, 0.0f, -1.0f}, audio::Vector3{0.0f, 1.0f, 0.0f});
    audio::Apply3D();
    audio::PlaySample(sample, false);
    audio::PlayStream(stream, true);
    audio::SetStreamPosition(stream, audio::GetStreamPosition(stream));
    std::uint32_t frequency = 0;
    // Both queries must answer false for handle 0; what they leave in their output arguments is
    // not checked.
    EXPECT_FALSE(audio::GetStreamFrequency(stream, frequency));
    float magnitudes[audio::SPECTRUM_SIZE];
    EXPECT_FALSE(audio::GetStreamSpectrum(stream, magnitudes));
    audio::FreeSample(sample);
    audio::FreeStream(stream);
    audio::CloseDevice();
}

} // namespace
