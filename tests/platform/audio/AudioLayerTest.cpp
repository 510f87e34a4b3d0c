/*
 * Checks the audio layer on an open OpenAL device: loading, the one voice of a sample, stream
 * positions and rates, looping, the spectrum and recovery from failed uploads. The fixture opens
 * the device before each test and closes it after, and the tests write their own tones into a
 * scratch directory. Streams are refilled by a thread of their own, so the tests poll for a state
 * instead of trusting fixed times. Where the exact moment counts, hooks hold that thread at its
 * decode or make uploads fail. The last test goes without the fixture and makes its calls with no
 * device open.
 */
#include "TestWaves.h"
#include "audio/ScratchDirectory.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioTestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace
{

// Positions and lengths count bytes of 16-bit samples, so a frame takes 2 bytes with one channel
// and 4 with two.
constexpr std::uint64_t MONO_FRAME_BYTES = 2;
constexpr std::uint64_t STEREO_FRAME_BYTES = 4;

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Polls until the condition holds or two seconds pass, so a loaded machine only makes it slower.
template <typename Condition>
bool Eventually(Condition condition)
{
    // Two hundred looks with 10 ms between them make the two seconds; time spent in the condition
    // itself comes on top.
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        if (condition())
        {
            return true;
        }
        Sleep(10);
    }
    // One more look after the last sleep, so a condition that came true during it still counts.
    return condition();
}

// The tests run on OpenAL's null output: everything plays and mixes, and nothing is heard.
class AudioLayerTest : public ::testing::Test
{
protected:
    // When this ASSERT fails, googletest skips the test body, so no test runs without its device.
    void SetUp() override { ASSERT_TRUE(audio::OpenDevice(44100)); }
    void TearDown() override { audio::CloseDevice(); }

    // Returns a new string, so the pointer in Path(...).c_str() is good only until the end of the
    // full expression that uses it.
    std::string Path(const std::string& name) const { return (scratch.path / name).string(); }

    // A member of the fixture, so each test has its own, and it goes only after TearDown has
    // closed the device.
    ScratchDirectory scratch;
};

TEST_F(AudioLayerTest, SamplesLoadThroughTheGamesPathsAndBadFilesGiveZero)
{
    std::filesystem::create_directories(scratch.path / "Sounds");
    // 2205 frames at 22050 Hz are a tenth of a second, as are the 4410 frames at 44100 Hz in the
    // next file.
    ASSERT_TRUE(testwaves::WriteTone(Path("Sounds/Beep.wav"), 1, 22050, 2205, 440.0, 0.5));
    ASSERT_TRUE(testwaves::WriteTone(Path("Sounds/Wide.wav"), 2, 44100, 4410, 440.0, 0.5));
    scratch.WriteFile("Sounds/Text.wav", "not a sound file at all");
    scratch.WriteFile("Sounds/Empty.wav", "");

    // The names differ from the files on disk in case and in the kind of slash, and must be found
    // all the same.
    EXPECT_NE(audio::LoadSample("sounds\\BEEP.WAV", true), 0U);
    EXPECT_NE(audio::LoadSample("SOUNDS/beep.wav", false), 0U);
    EXPECT_NE(audio::LoadSample("Sounds/Wide.wav", true), 0U);
    // Besides missing and unreadable files the list has a directory, which exists but cannot be
    // played. Both ways of opening must answer 0, the value for no handle.
    for (const char* bad : {"Sounds/Missing.wav", "Sounds/Text.wav", "Sounds/Empty.wav", "Sounds", ""})
    {
        SCOPED_TRACE(bad);
        EXPECT_EQ(audio::LoadSample(bad, true), 0U);
        EXPECT_EQ(audio::OpenStream(bad, true), 0U);
    }
    EXPECT_EQ(audio::LoadSample(nullptr, true), 0U);
    EXPECT_EQ(audio::OpenStream(nullptr, true), 0U);
}

// libsndfile knows many formats by their content; the game plays only its WAV files, whatever a
// file is named.
TEST_F(AudioLayerTest, OnlyTheWaveFamilyLoadsWhateverTheFileIsCalled)
{
    const struct
    {
        const char* label;
        int format;
        bool loads;
    } cases[] = {
        {"RIFF WAVE", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
        {"WAVE_FORMAT_EXTENSIBLE", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, true},
        {"FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, false},
        {"AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, false},
        {"Sun AU", SF_FORMAT_AU | SF_FORMAT_PCM_16, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // One name for all the formats, so the content alone decides. Each round writes over the
        // file of the round before.
        const std::string path = Path("sound.wav");
        ASSERT_TRUE(testwaves::WriteWave(
            path, 1, 22050, 16, [](int, int) { return 0.25; }, c.format));
        EXPECT_EQ(audio::LoadSample(path.c_str(), true) != 0U, c.loads);
        const audio::Handle stream = audio::OpenStream(path.c_str(), false);
        EXPECT_EQ(stream != 0U, c.loads);
        // For the refused formats this frees handle 0, which must do nothing.
        audio::FreeStream(stream);
    }
}

TEST_F(AudioLayerTest, ASampleHasOneVoiceThatAPlayAfterItsEndStartsAgain)
{
    // Five seconds, so this sample is still sounding whenever the test looks. The short one lasts
    // 8820 / 44100 = 0.2 seconds, so its end comes quickly.
    ASSERT_TRUE(testwaves::WriteTone(Path("long.wav"), 1, 44100, 44100 * 5, 440.0, 0.5));
    ASSERT_TRUE(testwaves::WriteTone(Path("short.wav"), 1, 44100, 8820, 440.0, 0.5));
    const audio::Handle longSample = audio::LoadSample(Path("long.wav").c_str(), true);
    const audio::Handle shortSample = audio::LoadSample(Path("short.wav").c_str(), true);
    ASSERT_NE(longSample, 0U);

    // Asking for the voice takes nothing: the sample still plays.
    EXPECT_EQ(audio::GetSampleVoice(longSample), longSample);
    EXPECT_FALSE(audio::IsSamplePlaying(longSample));
    audio::PlaySample(longSample, false);
    EXPECT_TRUE(audio::IsSamplePlaying(longSample));
    audio::PlaySample(longSample, false);
    EXPECT_TRUE(audio::IsSamplePlaying(longSample));

    audio::PlaySample(shortSample, false);
    ASSERT_TRUE(Eventually([&] { return !audio::IsSamplePlaying(shortSample); }));
    // The flag does not ask for a restart, yet the sample sounds again, because its voice had
    // reached the end.
    audio::PlaySample(shortSample, false);
    EXPECT_TRUE(audio::IsSamplePlaying(shortSample));

    audio::FreeSample(longSample);
    EXPECT_FALSE(audio::IsSamplePlaying(longSample));
    // From here on the handle is stale. Playing, placing and freeing it again must do nothing, and
    // it must not bring the sample back to life.
    audio::PlaySample(longSample, true);
    audio::SetSamplePosition(longSample, audio::Vector3{1.0f, 2.0f, 3.0f});
    audio::Apply3D();
    audio::FreeSample(longSample);
    EXPECT_FALSE(audio::IsSamplePlaying(longSample));
    EXPECT_EQ(audio::GetSampleVoice(longSample), 0U);
}

TEST_F(AudioLayerTest, HandlesOfOneKindNameNothingOfTheOther)
{
    ASSERT_TRUE(testwaves::WriteTone(Path("tone.wav"), 1, 44100, 44100, 440.0, 0.5));
    const audio::Handle sample = audio::LoadSample(Path("tone.wav").c_str(), true);
    const audio::Handle stream = audio::OpenStream(Path("tone.wav").c_str(), true);
    ASSERT_NE(sample, 0U);
    ASSERT_NE(stream, 0U);
    // The two kinds must not share a value, or a call for one could reach the other.
    ASSERT_NE(sample, stream);

    // Each handle goes to the functions of the other kind. Neither may start anything, even though
    // both handles are alive.
    audio::PlayStream(sample, true);
    audio::PlaySample(stream, true);
    EXPECT_FALSE(audio::IsStreamPlaying(sample));
    EXPECT_FALSE(audio::IsSamplePlaying(stream));
    std::uint32_t frequency = 0;
    EXPECT_FALSE(audio::GetStreamFrequency(sample, frequency));
    EXPECT_FALSE(audio::GetStreamFrequency(0, frequency));
    EXPECT_EQ(audio::GetStreamLength(0), 0U);
}

TEST_F(AudioLayerTest, StreamPositionsAreBytesOfDecodedPcmAndStayWhereStopPauseOrSetLeaveThem)
{
    constexpr int RATE = 22050;
    constexpr int FRAMES = RATE * 5;
    // Two channels make a frame 4 bytes, so the whole file is 110250 * 4 = 441000 bytes long.
    ASSERT_TRUE(testwaves::WriteTone(Path("music.wav"), 2, RATE, FRAMES, 440.0, 0.5));
    const audio::Handle stream = audio::OpenStream(Path("music.wav").c_str(), true);
    ASSERT_NE(stream, 0U);
    EXPECT_EQ(audio::GetStreamLength(stream), FRAMES * STEREO_FRAME_BYTES);
    EXPECT_EQ(audio::GetStreamPosition(stream), 0U);

    // Set on a stopped stream, rounded down to a frame, and where the next play starts.
    const std::uint64_t threeSeconds = 3ULL * RATE * STEREO_FRAME_BYTES;
    // Three seconds are 264600 bytes. The 3 extra bytes do not fill another frame and are cut off;
    // keeping them would start the play in the middle of a frame.
    EXPECT_TRUE(audio::SetStreamPosition(stream, threeSeconds + 3));
    EXPECT_EQ(audio::GetStreamPosition(stream), threeSeconds);
    // The length itself is already out of range, as the last frame begins 4 bytes before it. A
    // refused position leaves the old one in place.
    EXPECT_FALSE(audio::SetStreamPosition(stream, FRAMES * STEREO_FRAME_BYTES));
    EXPECT_EQ(audio::GetStreamPosition(stream), threeSeconds);

    audio::PlayStream(stream, false);
    EXPECT_TRUE(audio::IsStreamPlaying(stream));
    // The stream is already moving when it is asked, so only a lower bound can be tested.
    EXPECT_GE(audio::GetStreamPosition(stream), threeSeconds);

    audio::StopStream(stream);
    EXPECT_FALSE(audio::IsStreamPlaying(stream));
    const std::uint64_t stopped = audio::GetStreamPosition(stream);
    EXPECT_GE(stopped, threeSeconds);
    // Gives a stream that had not really stopped the time to move on and be noticed.
    Sleep(30);
    EXPECT_EQ(audio::GetStreamPosition(stream), stopped);
    audio::PlayStream(stream, false);
    EXPECT_GE(audio::GetStreamPosition(stream), stopped);

    audio::PauseStream(stream);
    EXPECT_FALSE(audio::IsStreamPlaying(stream));
    const std::uint64_t paused = audio::GetStreamPosition(stream);
    Sleep(30);
    EXPECT_EQ(audio::GetStreamPosition(stream), paused);
    audio::PlayStream(stream, false);
    EXPECT_GE(audio::GetStreamPosition(stream), paused);

    // With true the play starts over from the beginning, where false went on from where the stream
    // stood. The position is therefore well below three seconds again.
    audio::PlayStream(stream, true);
    EXPECT_LT(audio::GetStreamPosition(stream), threeSeconds);
    EXPECT_EQ(audio::GetStreamPosition(stream) % STEREO_FRAME_BYTES, 0U);
}

TEST_F(AudioLayerTest, MusicGoesOnWithNoCallsAndLoopsWhileAPlainStreamEnds)
{
    constexpr int RATE = 44100;
    // Much shorter than what the queue holds, so only the streaming thread keeps it going.
    constexpr int FRAMES = 3000;
    // 3000 frames at 44100 Hz last about 68 ms.
    ASSERT_TRUE(testwaves::WriteTone(Path("loop.wav"), 1, RATE, FRAMES, 440.0, 0.5));
    const audio::Handle looping = audio::OpenStream(Path("loop.wav").c_str(), true);
    const audio::Handle plain = audio::OpenStream(Path("loop.wav").c_str(), false);
    ASSERT_NE(looping, 0U);

    audio::PlayStream(looping, true);
    audio::PlayStream(plain, true);
    EXPECT_TRUE(Eventually([&] { return !audio::IsStreamPlaying(plain); }));
    // A stream that has ended reports the start again and not its length.
    EXPECT_EQ(audio::GetStreamPosition(plain), 0U);

    // Well past the first queue's worth, the position must still be moving.
    Sleep(600);
    // The 600 ms of sleep are nearly nine rounds of the file, so the loop has been refilled many
    // times without a call from here.
    EXPECT_TRUE(audio::IsStreamPlaying(looping));
    const std::uint64_t first = audio::GetStreamPosition(looping);
    // The position is the place within the file and wraps with each round, so it stays below 3000
    // * 2 = 6000 bytes.
    EXPECT_LT(first, FRAMES * MONO_FRAME_BYTES);
    EXPECT_TRUE(Eventually([&] { return audio::GetStreamPosition(looping) != first; }));
}

TEST_F(AudioLayerTest, ARateStaysWithItsStreamAndZeroMeansTheFilesOwn)
{
    ASSERT_TRUE(testwaves::WriteTone(Path("music.wav"), 1, 22050, 22050, 440.0, 0.5));
    const audio::Handle stream = audio::OpenStream(Path("music.wav").c_str(), true);
    std::uint32_t frequency = 0;
    ASSERT_TRUE(audio::GetStreamFrequency(stream, frequency));
    EXPECT_EQ(frequency, 22050U);

    // 24255 is 22050 raised by a tenth. It has to survive a start, a stop and another play,
    // because the rate belongs to the stream and not to one playing of it.
    audio::SetStreamFrequency(stream, 24255);
    audio::PlayStream(stream, true);
    audio::StopStream(stream);
    audio::PlayStream(stream, false);
    ASSERT_TRUE(audio::GetStreamFrequency(stream, frequency));
    EXPECT_EQ(frequency, 24255U);

    audio::SetStreamFrequency(stream, 0);
    ASSERT_TRUE(audio::GetStreamFrequency(stream, frequency));
    EXPECT_EQ(frequency, 22050U);
}

TEST_F(AudioLayerTest, TheSpectrumShowsAToneInItsBinOnlyWhileItSounds)
{
    // 1 kHz falls between bins 11 and 12 of a 512-frame window at 44.1 kHz.
    for (const int channels : {1, 2})
    {
        // Both rounds use the same limits, so mixing two equal channels down must not double the
        // magnitude.
        SCOPED_TRACE(channels);
        const std::string path = Path("tone" + std::to_string(channels) + ".wav");
        ASSERT_TRUE(testwaves::WriteTone(path, channels, 44100, 44100 * 2, 1000.0, 1.0));
        const audio::Handle stream = audio::OpenStream(path.c_str(), true);
        float magnitudes[audio::SPECTRUM_SIZE] = {};
        // Nothing sounds yet, so there is no spectrum to give.
        EXPECT_FALSE(audio::GetStreamSpectrum(stream, magnitudes));

        audio::PlayStream(stream, true);
        ASSERT_TRUE(audio::GetStreamSpectrum(stream, magnitudes));
        const float* const peak = std::max_element(magnitudes, magnitudes + audio::SPECTRUM_SIZE);
        const long peakBin = peak - magnitudes;
        EXPECT_TRUE(peakBin == 11 || peakBin == 12) << peakBin;
        // The bins are 44100 / 512, about 86.1 Hz, apart, which puts 1000 Hz at 11.6. A tone
        // between two bins shares its strength among them, so the peak of a full-scale tone may
        // fall well short of 1.
        EXPECT_GT(*peak, 0.6f);
        EXPECT_LT(*peak, 1.05f);
        // Bin 100 lies near 8.6 kHz and bin 0 at the very bottom. Both must stay almost empty, or
        // the tone is spilling over the whole spectrum.
        EXPECT_LT(magnitudes[100], 0.01f);
        EXPECT_LT(magnitudes[0], 0.01f);

        audio::PauseStream(stream);
        EXPECT_FALSE(audio::GetStreamSpectrum(stream, magnitudes));
        // A refused call clears the array, so a caller that ignores the result shows silence and
        // not the last values.
        EXPECT_EQ(*std::max_element(magnitudes, magnitudes + audio::SPECTRUM_SIZE), 0.0f);
        audio::FreeStream(stream);
    }
}

// OpenAL plays at most 256 voices at once, so each sample whose failed upload kept its source would
// take one of them for good.
TEST_F(AudioLayerTest, AFailedUploadKeepsNothingAndTheMusicTriesAgain)
{
    ASSERT_TRUE(testwaves::WriteTone(Path("beep.wav"), 1, 22050, 2205, 440.0, 0.5));
    // More than the 256 voices. If each failure kept its source, none would be left and the load
    // after the loop would fail.
    constexpr int FAILURES = 300;
    audio_test::FailBufferUploads(FAILURES);
    // Each load uses up one of the ordered failures, so none is left over when the loop ends.
    for (int attempt = 0; attempt < FAILURES; ++attempt)
    {
        ASSERT_EQ(audio::LoadSample(Path("beep.wav").c_str(), true), 0U) << attempt;
    }
    EXPECT_NE(audio::LoadSample(Path("beep.wav").c_str(), true), 0U);

    // A stream whose first buffer is refused does not play; the next play does.
    ASSERT_TRUE(testwaves::WriteTone(Path("music.wav"), 1, 44100, 44100 * 5, 440.0, 0.5));
    const audio::Handle stream = audio::OpenStream(Path("music.wav").c_str(), true);
    audio_test::FailBufferUploads(1);
    audio::PlayStream(stream, true);
    EXPECT_FALSE(audio::IsStreamPlaying(stream));
    audio::PlayStream(stream, true);
    EXPECT_TRUE(audio::IsStreamPlaying(stream));
    // A refill whose buffer is refused decodes the same frames again at the next one.
    const std::uint64_t before = audio::GetStreamPosition(stream);
    audio_test::FailBufferUploads(1);
    // 44100 bytes are 22050 mono frames, half a second further on, which shows that the refused
    // refill did not stop the music.
    EXPECT_TRUE(Eventually([&] { return audio::GetStreamPosition(stream) > before + 44100; }));
    EXPECT_TRUE(audio::IsStreamPlaying(stream));
}

// Holds the streaming thread at its decode for the length of a test.
struct DecodingHold
{
    // Tied to a scope, so the thread is let go even when an ASSERT leaves the test early. The hold
    // then ends before TearDown closes the device.
    DecodingHold() { audio_test::HoldDecoding(); }
    ~DecodingHold() { audio_test::ReleaseDecoding(); }
    // A copy would let the thread go while the first holder still counts on it.
    DecodingHold(const DecodingHold&) = delete;
    DecodingHold& operator=(const DecodingHold&) = delete;
};

// A sound played from inside the game's frame (a physics report) must not wait while the music is
// read from disk.
TEST_F(AudioLayerTest, SoundsPlayWhileTheMusicIsBeingDecoded)
{
    ASSERT_TRUE(testwaves::WriteTone(Path("music.wav"), 1, 44100, 44100 * 5, 440.0, 0.5));
    ASSERT_TRUE(testwaves::WriteTone(Path("beep.wav"), 1, 22050, 2205, 440.0, 0.5));
    const audio::Handle sample = audio::LoadSample(Path("beep.wav").c_str(), true);
    const audio::Handle stream = audio::OpenStream(Path("music.wav").c_str(), true);
    DecodingHold hold;
    audio::PlayStream(stream, true);
    // Without this wait the sample might play before the thread reaches its decode, and the test
    // would prove nothing.
    ASSERT_TRUE(audio_test::WaitForHeldDecoding());
    // The calls run on a thread of their own, so a blocked one shows as a timeout here and does
    // not hang the test.
    std::future<bool> played =
        std::async(std::launch::async,
                   [sample]
                   {
                       audio::SetSamplePosition(sample, audio::Vector3{1.0f, 0.0f, 0.0f});
                       audio::Apply3D();
                       audio::PlaySample(sample, true);
                       return audio::IsSamplePlaying(sample);
                   });
    const bool finished = played.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    // Must come before get(): a call that is stuck behind the decode can only finish once the
    // thread is let go. The hold's destructor releases a second time, which has to be harmless.
    audio_test::ReleaseDecoding();
    EXPECT_TRUE(finished) << "the sample waited for the decode";
    EXPECT_TRUE(played.get());
}

// The source may run dry while its next buffers are being decoded; it must then go on from where it
// fell silent, not play again what was heard.
TEST_F(AudioLayerTest, MusicThatRanDryGoesOnFromWhereItFellSilent)
{
    ASSERT_TRUE(testwaves::WriteTone(Path("music.wav"), 1, 44100, 44100 * 5, 440.0, 0.5));
    const audio::Handle stream = audio::OpenStream(Path("music.wav").c_str(), true);
    // While the decode is held no new buffers arrive, so the source plays what it has queued and
    // then falls silent.
    DecodingHold hold;
    audio::PlayStream(stream, true);
    ASSERT_TRUE(audio_test::WaitForHeldDecoding());
    // Silent once the position stands still.
    std::uint64_t silentAt = 0;
    // Two equal readings 60 ms apart mean that the sound has stopped. The position must also be
    // above 0, or a stream that had not moved yet would pass for one that ran dry.
    ASSERT_TRUE(Eventually(
        [&]
        {
            const std::uint64_t first = audio::GetStreamPosition(stream);
            Sleep(60);
            silentAt = audio::GetStreamPosition(stream);
            return silentAt == first && silentAt > 0;
        }));
    audio_test::ReleaseDecoding();
    // Watches for about 300 ms, because a jump back would show only for a moment. Were the buffers
    // already heard queued again, the position would fall below silentAt.
    for (int look = 0; look < 30; ++look)
    {
        EXPECT_GE(audio::GetStreamPosition(stream), silentAt) << look;
        Sleep(10);
    }
    // Standing still would pass all the looks above, so the position must also have moved on by
    // now.
    EXPECT_GT(audio::GetStreamPosition(stream), silentAt);
    EXPECT_TRUE(audio::IsStreamPlaying(stream));
}

TEST(AudioLayerWithoutDeviceTest, EveryCallIsHarmlessBeforeTheDeviceOpens)
{
    // Makes sure that no device is open, whatever ran before, and shows that closing without one
    // is allowed.
    audio::CloseDevice();
    ASSERT_FALSE(audio::IsDeviceOpen());
    audio::SetFactors(0.004f, 0.004f, 0.004f);
    EXPECT_EQ(audio::LoadSample("DATA/none.wav", true), 0U);
    EXPECT_EQ(audio::OpenStream("audio/music/music01.wav", true), 0U);
    for (const audio::Handle handle : {0U, 1U, 0x40000001U})
    {
        audio::SetSamplePosition(handle, audio::Vector3{1.0f, 2.0f, 3.0f});
        audio::PlaySample(handle, false);
        audio::StopSample(handle);
        audio::FreeSample(handle);
        EXPECT_FALSE(audio::IsSamplePlaying(handle));
        EXPECT_EQ(audio::GetSampleVoice(handle), 0U);
        audio::PlayStream(handle, true);
        audio::PauseStream(handle);
        audio::StopStream(handle);
        audio::SetStreamFrequency(handle, 48000);
        EXPECT_FALSE(audio::SetStreamPosition(handle, 0));
        EXPECT_EQ(audio::GetStreamPosition(handle), 0U);
        // The 7 must still be there afterwards: a failed query leaves the caller's value alone.
        std::uint32_t frequency = 7;
        EXPECT_FALSE(audio::GetStreamFrequency(handle, frequency));
        EXPECT_EQ(frequency, 7U);
        // Given no starting values, because the failed call is expected to write the zeros itself.
        float magnitudes[audio::SPECTRUM_SIZE];
        EXPECT_FALSE(audio::GetStreamSpectrum(handle, magnitudes));
        EXPECT_EQ(magnitudes[0], 0.0f);
        audio::FreeStream(handle);
    }
    audio::SetListener(audio::Vector3{}, audio::Vector3{0.0f, 0.0f, -1.0f}, audio::Vector3{0.0f, 1.0f, 0.0f});
    // With no device there is nothing to place the listener or the sounds in, and both calls must
    // simply return.
    audio::Apply3D();
    audio::CloseDevice();
}

} // namespace
