/*
 * Runs MusicPlayer on a FakeAudioBackend and compares the exact backend calls that its layer,
 * rate, pause and spectrum operations cause. The fixture gives the ten layers handles 101 to 110,
 * so a recorded number tells which layer was touched. StartedPlayer loads the streams, starts
 * layer 1 and clears the record, which leaves only the calls of the step being tested. A test that
 * needs a missing file or another base rate must change the backend before that, because handles
 * and rate are fetched while loading.
 */
#include "FakeAudioBackend.h"

#include "audio/MusicPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

// Layer n's stream is handle 100 + n; layer 1 plays at 44100 Hz.
class MusicPlayerTest : public ::testing::Test
{
protected:
    MusicPlayerTest()
    {
        for (int layer = 1; layer <= MusicPlayer::MUSIC_LAYER_COUNT; ++layer)
        {
            char name[64] = {};
            std::snprintf(name, sizeof(name), "audio/music/music%02d.wav", layer);
            // Must match the path the player opens character by character; any other path gets
            // handle 0.
            backend.streamHandles[name] = 100U + static_cast<std::uint32_t>(layer);
        }
        // Only layer 1 has a rate, so a player that asked another layer for its rate would get a
        // failure.
        backend.streamRates[101] = 44100;
    }

    // A player as the first level load leaves it: streams loaded and layer 1 playing.
    std::unique_ptr<MusicPlayer> StartedPlayer()
    {
        auto player = std::make_unique<MusicPlayer>(backend);
        player->LoadStreams();
        player->StartOrNextLayer();
        backend.calls.clear();
        return player;
    }

    // The expected level of a band, from the sum of its magnitudes and its number of bins. For a
    // sum of 0.01 and one bin: log10(11) is about 1.041, the root of 0.01 / 1.041 about 0.098, and
    // times 8.5 that gives about 0.833.
    static float Level(float sum, int width) { return std::sqrt(sum / std::log10(width + 10.0f)) * 8.5f; }

    // A fixture member, while the players are locals of the tests: they are destroyed first, and
    // their destructor may still call the backend.
    FakeAudioBackend backend;
};

TEST_F(MusicPlayerTest, LoadingOpensTheTenLoopingLayersAndReadsLayerOnesRate)
{
    MusicPlayer player(backend);
    EXPECT_EQ(player.LoadStreams(), 1);
    EXPECT_EQ(player.StartOrNextLayer(), 1);

    std::vector<std::string> expected;
    for (int layer = 1; layer <= 10; ++layer)
    {
        char call[64] = {};
        std::snprintf(call, sizeof(call), "OpenStream(audio/music/music%02d.wav,loop)", layer);
        expected.emplace_back(call);
    }
    expected.emplace_back("GetStreamFrequency(101)");
    expected.emplace_back("PlayStream(101,restart)");
    EXPECT_EQ(backend.calls, expected);
    EXPECT_EQ(player.GetCurrentLayer(), 1);

    backend.calls.clear();
    // With a layer already playing, a second call reaches the backend with nothing.
    player.StartOrNextLayer();
    EXPECT_THAT(backend.calls, IsEmpty());
}

TEST_F(MusicPlayerTest, LayerChangesCarryThePositionAndSilenceWithLayerZero)
{
    std::unique_ptr<MusicPlayer> player = StartedPlayer();
    float bands[MusicPlayer::EQUALISER_BAND_COUNT] = {};
    struct Step
    {
        const char* name;
        std::function<void()> action;
        std::vector<std::string> calls;
        int layerAfter;
    };
    // The steps share one player, and each starts from the layer the one before it left, so their
    // order matters.
    const Step steps[] = {
        {"the same layer", [&] { player->SetLayer(1); }, {}, 1},
        {"above ten", [&] { player->SetLayer(11); }, {}, 1},
        {"layer 1 at P to 2",
         [&]
         {
             backend.streamPositions[101] = 5000;
             player->SetLayer(2);
         },
         {"GetStreamPosition(101)", "StopStream(101)", "SetStreamPosition(102,5000)",
          "PlayStream(102,no restart)"},
         2},
        {"layer 2 at P to 5",
         [&]
         {
             // The step before moved layer 2 to 5000. A new number shows that the position is
             // fetched at the moment of the change and not remembered.
             backend.streamPositions[102] = 7777;
             player->SetLayer(5);
         },
         {"GetStreamPosition(102)", "StopStream(102)", "SetStreamPosition(105,7777)",
          "PlayStream(105,no restart)"},
         5},
        {"layer 5 to 0", [&] { player->SetLayer(0); }, {"GetStreamPosition(105)", "StopStream(105)"}, 0},
        {"silent: pause, resume, rate and spectrum do nothing",
         [&]
         {
             player->Pause();
             player->Resume();
             player->SetPlaybackRate(1.5f);
             player->GetSpectrum(bands);
         },
         {},
         0},
        {"0 to 4 carries no position", [&] { player->SetLayer(4); }, {"PlayStream(104,no restart)"}, 4},
        {"below 0 silences too",
         [&] { player->SetLayer(-3); },
         {"GetStreamPosition(104)", "StopStream(104)"},
         0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Cleared before the action, so each step is compared with its own calls alone.
        backend.calls.clear();
        step.action();
        EXPECT_EQ(backend.calls, step.calls);
        EXPECT_EQ(player->GetCurrentLayer(), step.layerAfter);
    }
    for (const float band : bands)
    {
        EXPECT_EQ(band, 0.0f);
    }
}

TEST_F(MusicPlayerTest, PauseAndResumeActOnTheCurrentLayer)
{
    std::unique_ptr<MusicPlayer> player = StartedPlayer();
    player->SetLayer(3);
    backend.calls.clear();
    player->Pause();
    player->Resume();
    // Resuming plays without restart; with it the music would begin again from the start.
    EXPECT_THAT(backend.calls, ElementsAre("PauseStream(103)", "PlayStream(103,no restart)"));
}

TEST_F(MusicPlayerTest, TheRateFollowsTheFactorFromLayerOnesBaseRate)
{
    struct Case
    {
        std::uint32_t baseRate;
        float factor;
        const char* call;
    };
    // The results fit base rate * (1 + 0.2 * (factor - 1)): a factor of 1.5 gives 44100 * 1.1 =
    // 48510, and 0.5 gives about 44100 * 0.9. Half a step in the factor thus moves the rate by
    // only a tenth.
    const Case cases[] = {
        {44100, 1.0f, "SetStreamFrequency(101,44100)"},
        {44100, 1.5f, "SetStreamFrequency(101,48510)"},
        // The product falls just below 39690 and is truncated.
        {44100, 0.5f, "SetStreamFrequency(101,39689)"},
        // Chain speeds 0 and 1 plus the play frame's 0.5.
        {44100, 0.0f + 0.5f, "SetStreamFrequency(101,39689)"},
        {44100, 1.0f + 0.5f, "SetStreamFrequency(101,48510)"},
        {22050, 1.5f, "SetStreamFrequency(101,24255)"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.call);
        // Set before the player is made, since the player reads the rate once while loading.
        backend.streamRates[101] = entry.baseRate;
        std::unique_ptr<MusicPlayer> player = StartedPlayer();
        EXPECT_EQ(player->SetPlaybackRate(entry.factor), 1);
        EXPECT_THAT(backend.calls, ElementsAre(entry.call));
    }

    backend.streamRates[101] = 44100;
    std::unique_ptr<MusicPlayer> player = StartedPlayer();
    player->SetLayer(7);
    backend.calls.clear();
    player->SetPlaybackRate(1.5f);
    // Stream 107 has no rate of its own in the fake; the result comes from layer 1's 44100.
    EXPECT_THAT(backend.calls, ElementsAre("SetStreamFrequency(107,48510)"));
}

TEST_F(MusicPlayerTest, WithoutLayerOneTheBaseRateIsUnknownAndTheRateIsLeftAlone)
{
    backend.streamHandles.erase("audio/music/music01.wav");
    std::unique_ptr<MusicPlayer> player = StartedPlayer();
    // Layer 2 has a valid stream, so the missing calls below come from the unknown base rate and
    // not from a missing stream.
    player->SetLayer(2);
    backend.calls.clear();

    for (const float factor : {0.5f, 1.0f, 1.5f})
    {
        player->SetPlaybackRate(factor);
    }
    EXPECT_THAT(backend.calls, IsEmpty());
}

TEST_F(MusicPlayerTest, EachSpectrumBinFeedsItsBand)
{
    struct Case
    {
        int bin;
        int band;
        int width;
    };
    // The width is the number of bins in the band: bins 12 to 16 feed band 11, which makes 5. Wide
    // bands are entered with both their first and last bin, so a shifted border shows up.
    const Case cases[] = {{1, 0, 1},     {11, 10, 1},  {12, 11, 5},    {16, 11, 5},
                          {17, 12, 1},   {18, 13, 1},  {19, 14, 14},   {32, 14, 14},
                          {33, 15, 1},   {35, 17, 30}, {64, 17, 30},   {67, 20, 62},
                          {128, 20, 62}, {129, 21, 1}, {130, 22, 126}, {255, 22, 126}};
    std::unique_ptr<MusicPlayer> player = StartedPlayer();
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.bin);
        for (float& magnitude : backend.spectrum)
        {
            magnitude = 0.0f;
        }
        // Small enough that even the narrowest band stays at about 0.833, below the upper limit of
        // 1, so the clamp can't hide a wrong width.
        backend.spectrum[entry.bin] = 0.01f;
        float bands[MusicPlayer::EQUALISER_BAND_COUNT] = {};
        player->GetSpectrum(bands);
        for (int band = 0; band < MusicPlayer::EQUALISER_BAND_COUNT; ++band)
        {
            // All the other bands must stay at 0, which catches a bin that is counted in two
            // bands.
            const float expected = band == entry.band ? Level(0.01f, entry.width) : 0.0f;
            EXPECT_NEAR(bands[band], expected, 1e-6f) << "band " << band;
        }
    }
}

TEST_F(MusicPlayerTest, TheSpectrumIsScaledByTheLayerClampedAndSkipsTheConstantComponent)
{
    std::unique_ptr<MusicPlayer> player = StartedPlayer();
    float bands[MusicPlayer::EQUALISER_BAND_COUNT] = {};

    // Bin 0 is the constant part of the signal. At this size it would push any band it fed to the
    // limit.
    backend.spectrum[0] = 100.0f;
    player->GetSpectrum(bands);
    EXPECT_EQ(bands[0], 0.0f);

    // Unclamped, this would come to about 8.3.
    backend.spectrum[1] = 1.0f;
    player->GetSpectrum(bands);
    EXPECT_EQ(bands[0], 1.0f);

    player->SetLayer(2);
    // On layer 2 the magnitude counts half, so 0.02 must give the level of 0.01.
    backend.spectrum[1] = 0.02f;
    player->GetSpectrum(bands);
    EXPECT_NEAR(bands[0], Level(0.01f, 1), 1e-6f);
    EXPECT_THAT(backend.calls, ::testing::Contains("GetStreamSpectrum(102)"));

    // The bands still hold the level from the read before; a failed read must set them to 0 rather
    // than leave them.
    backend.spectrumReads = false;
    player->GetSpectrum(bands);
    for (const float band : bands)
    {
        EXPECT_EQ(band, 0.0f);
    }
}

TEST_F(MusicPlayerTest, FreeingReleasesTheTenStreamsOnceAndANeverLoadedPlayerTouchesNothing)
{
    // Removed before loading, so the player holds handle 0 for this layer.
    backend.streamHandles.erase("audio/music/music04.wav");
    std::unique_ptr<MusicPlayer> player = StartedPlayer();
    // Layer 4's file never opened: there is nothing of it to free.
    player->FreeStreams();
    // Layer 1 is still playing here, and it is freed without a StopStream call first.
    EXPECT_THAT(backend.calls, ElementsAre("FreeStream(101)", "FreeStream(102)", "FreeStream(103)",
                                           "FreeStream(105)", "FreeStream(106)", "FreeStream(107)",
                                           "FreeStream(108)", "FreeStream(109)", "FreeStream(110)"));
    // Cleared so that a second release by the destructor would show.
    backend.calls.clear();
    player.reset();
    EXPECT_THAT(backend.calls, IsEmpty());

    {
        // Only the constructor and the destructor run, and neither may call the backend.
        const MusicPlayer neverLoaded(backend);
    }
    EXPECT_THAT(backend.calls, IsEmpty());

    // Deleted without FreeStreams, a player still closes its streams.
    player = StartedPlayer();
    player.reset();
    // Nine and not ten, because layer 4's file is still missing from the backend.
    EXPECT_EQ(backend.calls.size(), 9U);
}

} // namespace
