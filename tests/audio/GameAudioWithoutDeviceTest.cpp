/*
 * Runs the sound manager and the music player on the real layer with no usable output driver, and
 * checks that each call returns and the equaliser stays dark.
 */
#include "GameAudioFiles.h"

#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{

// A machine without any sound output: the game goes through every audio operation silently.
TEST(GameAudioWithoutDeviceTest, EveryOperationRunsSilentlyWhenNoDeviceOpens)
{
    // Must come before the sound manager is made, because OpenAL Soft reads this variable when it
    // picks its driver.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    const ScratchDirectory scratch;
    ASSERT_TRUE(WriteGameAudio(scratch));

    auto sound = std::make_unique<SoundManager>();
    EXPECT_FALSE(audio::IsDeviceOpen());
    sound->PlayGameSound(GAME_SOUND_MENU_SELECT);
    sound->SetListener(1.0f, 2.0f, 3.0f, 0.0f, 0.0f, -1.0f);
    sound->PlayGameSoundAt(GAME_SOUND_PICKUP, 1.0f, 2.0f, 3.0f);

    auto music = std::make_unique<MusicPlayer>();
    music->LoadStreams();
    music->StartOrNextLayer();
    music->SetLayer(3);
    music->SetPlaybackRate(1.2f);
    // Left without initial values on purpose: the zeros checked below must have been written by
    // GetSpectrum.
    float bands[MusicPlayer::EQUALISER_BAND_COUNT];
    music->GetSpectrum(bands);
    for (const float band : bands)
    {
        EXPECT_EQ(band, 0.0f);
    }
    music->Pause();
    music->Resume();
    music->FreeStreams();
    music.reset();
    sound.reset();
}

} // namespace
