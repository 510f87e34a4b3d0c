#include "GameAudioFiles.h"

#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The sound manager and the music player on the real layer, playing on OpenAL's null output.
TEST(GameAudioTest, TheGamesSoundsAndMusicPlayThroughTheLayer)
{
    const ScratchDirectory scratch;
    ASSERT_TRUE(WriteGameAudio(scratch));
    {
        SoundManager sound;
        ASSERT_TRUE(audio::IsDeviceOpen());
        sound.PlayGameSound(GAME_SOUND_MENU_MOVE);
        sound.SetListener(V3d{10.0f, 20.0f, 30.0f}, V3d{0.0f, 0.0f, -1.0f});
        sound.PlayGameSoundAt(GAME_SOUND_PICKUP, V3d{-100.0f, 0.0f, 0.0f});
        sound.PlayGameSoundAt(GAME_SOUND_CHAIN_BREAK, 1.0f, 2.0f, 3.0f);
        sound.PlayActorSoundAt(0, 5.0f, 0.0f, 5.0f);

        auto music = std::make_unique<MusicPlayer>();
        music->LoadStreams();
        music->StartOrNextLayer();
        float bands[MusicPlayer::EQUALISER_BAND_COUNT] = {};
        music->GetSpectrum(bands);
        // A 1 kHz tone lights the bands of bins 11 and 12, and the highest band stays dark.
        EXPECT_GT(bands[10] + bands[11], 0.5f);
        EXPECT_LT(bands[22], 0.2f);
        for (const float band : bands)
        {
            EXPECT_GE(band, 0.0f);
            EXPECT_LE(band, 1.0f);
        }

        music->SetLayer(2);
        music->SetPlaybackRate(1.5f);
        music->Pause();
        music->Resume();
        music->SetLayer(0);
        music->GetSpectrum(bands);
        EXPECT_EQ(bands[11], 0.0f);
        music->SetLayer(10);
        music->FreeStreams();
    }
    audio::CloseDevice();
}

} // namespace
