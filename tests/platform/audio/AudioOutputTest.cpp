#include "TestWaves.h"
#include "audio/ScratchDirectory.h"

#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{

constexpr int RATE = 44100;
// The game's factors: attenuation over the level is a few percent, so only direction tells.
constexpr float GAME_FACTOR = 0.004f;

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The configuration is read once per process, so the first test sets the recording up for all of them.
const std::string& RecordingPath()
{
    static const std::string path = []
    {
        char pattern[] = "/tmp/vexa-output-XXXXXX";
        const char* const made = mkdtemp(pattern);
        return testwaves::RecordOutputInto(made != nullptr ? made : "/tmp");
    }();
    return path;
}

class AudioOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string& recording = RecordingPath();
        ASSERT_FALSE(recording.empty());
        ASSERT_TRUE(audio::OpenDevice(RATE));
        audio::SetFactors(GAME_FACTOR, GAME_FACTOR, GAME_FACTOR);
    }
    void TearDown() override { audio::CloseDevice(); }

    // Closing the device finishes the file.
    testwaves::Recording StopAndRead()
    {
        audio::CloseDevice();
        testwaves::Recording recording;
        EXPECT_TRUE(testwaves::ReadWave(RecordingPath(), recording));
        EXPECT_EQ(recording.channels, 2);
        return recording;
    }

    std::string Path(const std::string& name) const { return (scratch.path / name).string(); }

    ScratchDirectory scratch;
};

double Rms(const testwaves::Recording& recording, int channel, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t frame = begin; frame < end; ++frame)
    {
        sum += static_cast<double>(recording.At(frame, channel)) * recording.At(frame, channel);
    }
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

// First frame from which the left channel carries a signal; the recording's length when none does.
std::size_t FirstSound(const testwaves::Recording& recording, std::size_t from, float threshold)
{
    for (std::size_t frame = from; frame < recording.Frames(); ++frame)
    {
        if (std::fabs(recording.At(frame, 0)) > threshold || std::fabs(recording.At(frame, 1)) > threshold)
        {
            return frame;
        }
    }
    return recording.Frames();
}

// Rising zero crossings of the left channel per second.
double MeasureFrequency(const testwaves::Recording& recording, std::size_t begin, std::size_t end)
{
    int crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t frame = begin + 1; frame < end; ++frame)
    {
        if (recording.At(frame - 1, 0) < 0.0f && recording.At(frame, 0) >= 0.0f)
        {
            if (crossings == 0)
            {
                first = frame;
            }
            last = frame;
            ++crossings;
        }
    }
    if (crossings < 2)
    {
        return 0.0;
    }
    return (crossings - 1) * static_cast<double>(recording.rate) / static_cast<double>(last - first);
}

TEST_F(AudioOutputTest, ASoundOnTheScreensRightIsHeardOnTheRight)
{
    ASSERT_TRUE(testwaves::WriteTone(Path("tone.wav"), 1, RATE, RATE / 8, 1000.0, 0.5));
    struct Case
    {
        const char* name;
        // The camera's at direction; the game hands the listener its negation.
        audio::Vector3 cameraAt;
        audio::Vector3 sound;
        bool heardRight;
        // The listener turned round after the last apply: not heard until the next one.
        bool turnedWithoutApply = false;
    };
    // The camera's right vector points to the screen's left, so the screen's right of a camera looking
    // along +z is -x.
    const Case cases[] = {
        {"looking along +z, sound at -x", {0.0f, 0.0f, 1.0f}, {-200.0f, 0.0f, 0.0f}, true},
        {"looking along +z, sound at +x", {0.0f, 0.0f, 1.0f}, {200.0f, 0.0f, 0.0f}, false},
        {"looking along +x, sound at +z", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 200.0f}, true},
        {"looking along -z, sound at -x", {0.0f, 0.0f, -1.0f}, {-200.0f, 0.0f, 0.0f}, false},
        {"turned round but not applied", {0.0f, 0.0f, 1.0f}, {-200.0f, 0.0f, 0.0f}, true, true},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(audio::OpenDevice(RATE));
        audio::SetFactors(GAME_FACTOR, GAME_FACTOR, GAME_FACTOR);
        const audio::Handle tone = audio::LoadSample(Path("tone.wav").c_str(), true);
        ASSERT_NE(tone, 0U);
        const audio::Vector3 front{-entry.cameraAt.x, -entry.cameraAt.y, -entry.cameraAt.z};
        audio::SetListener(audio::Vector3{}, front, audio::Vector3{0.0f, 1.0f, 0.0f});
        audio::SetSamplePosition(tone, entry.sound);
        audio::Apply3D();
        if (entry.turnedWithoutApply)
        {
            audio::SetListener(audio::Vector3{}, entry.cameraAt, audio::Vector3{0.0f, 1.0f, 0.0f});
        }
        audio::PlaySample(tone, false);
        Sleep(200);
        const testwaves::Recording recording = StopAndRead();

        const double left = Rms(recording, 0, 0, recording.Frames());
        const double right = Rms(recording, 1, 0, recording.Frames());
        EXPECT_GT(left + right, 0.05);
        if (entry.heardRight)
        {
            EXPECT_GT(right, 4.0 * left);
        }
        else
        {
            EXPECT_GT(left, 4.0 * right);
        }
    }
}

TEST_F(AudioOutputTest, ASamplePlayedAgainWhileSoundingMovesAndDoesNotRestart)
{
    // A tone swelling steadily over 1.5 s: a restart would drop back to the quiet start.
    constexpr int FRAMES = RATE * 3 / 2;
    ASSERT_TRUE(testwaves::WriteWave(Path("swell.wav"), 1, RATE, FRAMES,
                                     [](int frame, int) {
                                         return (0.1 + 0.8 * frame / FRAMES) *
                                                std::sin(2.0 * testwaves::PI * 1000.0 * frame / RATE);
                                     }));
    const audio::Handle swell = audio::LoadSample(Path("swell.wav").c_str(), true);
    ASSERT_NE(swell, 0U);
    audio::SetListener(audio::Vector3{}, audio::Vector3{0.0f, 0.0f, -1.0f}, audio::Vector3{0.0f, 1.0f, 0.0f});
    audio::SetSamplePosition(swell, audio::Vector3{-200.0f, 0.0f, 0.0f});
    audio::Apply3D();
    audio::PlaySample(swell, false);
    Sleep(250);
    audio::SetSamplePosition(swell, audio::Vector3{200.0f, 0.0f, 0.0f});
    audio::Apply3D();
    audio::PlaySample(swell, false);
    Sleep(250);
    const testwaves::Recording recording = StopAndRead();

    // Blocks of 10 ms: find where the sound moved from the right ear to the left.
    constexpr std::size_t BLOCK = RATE / 100;
    const std::size_t start = FirstSound(recording, 0, 0.01f);
    std::size_t moved = 0;
    for (std::size_t block = start; block + BLOCK <= recording.Frames(); block += BLOCK)
    {
        if (Rms(recording, 0, block, block + BLOCK) > Rms(recording, 1, block, block + BLOCK))
        {
            moved = block;
            break;
        }
    }
    ASSERT_GT(moved, start + 5 * BLOCK);
    ASSERT_LT(moved + 5 * BLOCK, recording.Frames());
    const double before = Rms(recording, 1, moved - 4 * BLOCK, moved - 2 * BLOCK);
    const double after = Rms(recording, 0, moved + 2 * BLOCK, moved + 4 * BLOCK);
    EXPECT_GT(after, 0.9 * before);
    EXPECT_LT(after, 1.25 * before);
}

TEST_F(AudioOutputTest, ALayerSwitchGoesOnFromTheSamePoint)
{
    // Two layers of one format: a slow rise that tells the position by its level, the second at half
    // the level. Position n of 4 s reads level(n) = 0.2 + 0.7 n / FRAMES.
    constexpr int FRAMES = RATE * 4;
    const auto rise = [](int frame) { return 0.2 + 0.7 * frame / FRAMES; };
    ASSERT_TRUE(testwaves::WriteWave(Path("layer1.wav"), 1, RATE, FRAMES,
                                     [&](int frame, int) { return rise(frame); }));
    ASSERT_TRUE(testwaves::WriteWave(Path("layer2.wav"), 1, RATE, FRAMES,
                                     [&](int frame, int) { return 0.5 * rise(frame); }));
    const audio::Handle first = audio::OpenStream(Path("layer1.wav").c_str(), true);
    const audio::Handle second = audio::OpenStream(Path("layer2.wav").c_str(), true);
    ASSERT_NE(first, 0U);
    ASSERT_NE(second, 0U);

    audio::PlayStream(first, true);
    Sleep(600);
    // The music player's layer change.
    const std::uint64_t position = audio::GetStreamPosition(first);
    audio::StopStream(first);
    EXPECT_TRUE(audio::SetStreamPosition(second, position));
    audio::PlayStream(second, false);
    Sleep(300);
    const testwaves::Recording recording = StopAndRead();

    const std::size_t start = FirstSound(recording, 0, 0.05f);
    ASSERT_LT(start + RATE / 10, recording.Frames());
    // The first layer's level at two points gives the gain and the frame it had reached.
    const std::size_t a = start + 1000;
    const std::size_t b = start + 11000;
    const double levelA = recording.At(a, 0);
    const double levelB = recording.At(b, 0);
    const double gain = (levelB - levelA) / (0.7 * (b - a) / FRAMES);
    ASSERT_GT(gain, 0.1);
    const auto firstLayerFrame = [&](std::size_t frame)
    { return (recording.At(frame, 0) / gain - 0.2) * FRAMES / 0.7; };
    const auto secondLayerFrame = [&](std::size_t frame)
    { return (2.0 * recording.At(frame, 0) / gain - 0.2) * FRAMES / 0.7; };

    // Where the level falls to about half, the second layer took over; a short silence may come between.
    std::size_t drop = b;
    while (drop < recording.Frames() && recording.At(drop, 0) > 0.8 * recording.At(drop - 200, 0))
    {
        ++drop;
    }
    ASSERT_LT(drop, recording.Frames());
    const std::size_t lastOfFirst = drop - 200;
    const std::size_t resumed = FirstSound(recording, drop + 10, 0.25f * recording.At(lastOfFirst, 0)) + 300;
    ASSERT_LT(resumed + 1000, recording.Frames());

    // Frames heard of the first layer after lastOfFirst, then the second layer from where it took over.
    const double endOfFirst = firstLayerFrame(lastOfFirst) + 200.0;
    const double startOfSecond = secondLayerFrame(resumed) - 300.0;
    EXPECT_GT(endOfFirst, RATE * 0.3);
    // Within about one mixing period: no jump back to the start, no skip.
    EXPECT_NEAR(startOfSecond, endOfFirst, 1500.0);
}

TEST_F(AudioOutputTest, ALoopGoesOnFromTheStartWithoutAGap)
{
    // A rise over a fifth of a second that restarts at every loop; a gap would fall to silence.
    constexpr int FRAMES = RATE / 5;
    ASSERT_TRUE(testwaves::WriteWave(Path("loop.wav"), 1, RATE, FRAMES,
                                     [](int frame, int) { return 0.2 + 0.7 * frame / FRAMES; }));
    const audio::Handle stream = audio::OpenStream(Path("loop.wav").c_str(), true);
    ASSERT_NE(stream, 0U);
    audio::PlayStream(stream, true);
    Sleep(700);
    const testwaves::Recording recording = StopAndRead();

    const std::size_t start = FirstSound(recording, 0, 0.05f);
    const std::size_t end = recording.Frames();
    ASSERT_GT(end, start + 3 * FRAMES);
    float lowest = 1.0f;
    float highest = 0.0f;
    int restarts = 0;
    for (std::size_t frame = start + 100; frame < end - 100; ++frame)
    {
        lowest = std::min(lowest, recording.At(frame, 0));
        highest = std::max(highest, recording.At(frame, 0));
        if (recording.At(frame, 0) < 0.5f * recording.At(frame - 1, 0))
        {
            ++restarts;
        }
    }
    // The lowest level is the loop's start, the highest its end, about 4.5 times as loud.
    EXPECT_GT(lowest, 0.15f * highest);
    EXPECT_GE(restarts, 2);
}

TEST_F(AudioOutputTest, ARaisedRateRaisesThePitch)
{
    ASSERT_TRUE(testwaves::WriteTone(Path("music.wav"), 1, RATE, RATE * 2, 1000.0, 0.5));
    const audio::Handle stream = audio::OpenStream(Path("music.wav").c_str(), true);
    ASSERT_NE(stream, 0U);
    audio::PlayStream(stream, true);
    Sleep(300);
    audio::SetStreamFrequency(stream, 48510);
    Sleep(300);
    const testwaves::Recording recording = StopAndRead();

    const std::size_t start = FirstSound(recording, 0, 0.05f);
    const std::size_t end = recording.Frames();
    ASSERT_GT(end, start + RATE / 2);
    EXPECT_NEAR(MeasureFrequency(recording, start + RATE / 50, start + RATE / 5), 1000.0, 20.0);
    EXPECT_NEAR(MeasureFrequency(recording, end - RATE / 5, end - RATE / 50), 1100.0, 20.0);
}

} // namespace
