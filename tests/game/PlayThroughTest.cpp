// The whole program played through as a player plays it, in a real window on the built content: the
// splash and title, the menus and their sounds, the intro tour and its ten cards, the pause menu, a
// second game, the keys of play and the quit screen; the chain gathering every group of the level by
// keys and by pad, losing members to a pursuer and cutting them free, snagging and breaking, and the
// trolley mission; the race won and lost and the level's two ends. Each step is checked in the game's
// state, in the frames it shows and in the sound it plays.

#include "HeardSounds.h"
#include "PlaySession.h"

#include "actors/ChainLink.h"
#include "ai/BotState.h"
#include "camera/GameCamera.h"
#include "hud/Hud.h"
#include "hud/HudImages.h"
#include "level/LevelObject.h"
#include "platform/pad/VirtualPad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using game_test::HeardSounds;
using game_test::Pixels;
using game_test::PlaySession;

// Where the virtual screen puts each element: its top left corner on the screen; the rows judged (all
// when 0), for elements that the next one down overlaps.
struct ScreenPlace
{
    const char* image;
    int left;
    int top;
    int rows = 0;
};

// The menus' buttons overlap the next one down a little.
constexpr int BUTTON_ROWS = 50;

// The ten cards of the intro tour in the order the tour serves them.
struct TourCard
{
    TourCaption caption;
    ScreenPlace place;
};

const TourCard TOUR_CARDS[] = {
    {CAPTION_RACE_HINT, {"racehint", 128, 212}},      {CAPTION_TROLLEY_HINT, {"trolleyhint", 128, 212}},
    {CAPTION_BUILDERS, {"BuildersCard", 0, 128}},     {CAPTION_JOGGERS, {"JoggersCard", 0, 128}},
    {CAPTION_MIMES, {"MimesCard", 0, 128}},           {CAPTION_GRANNIES, {"GranniesCard", 0, 128}},
    {CAPTION_FATMEN, {"FatMenCard", 0, 128}},         {CAPTION_BUSKERS, {"BuskersCard", 0, 128}},
    {CAPTION_SILENCERS, {"SilencersCard", 512, 128}}, {CAPTION_CLEF, {"ClefCard", 512, 128}},
};

const ScreenPlace TROLLEY_MISSION{"trolleymission", 128, 136};
const ScreenPlace BOOST_BAR{"boostbar", 62, 38};

class PlayThrough : public PlaySession
{
protected:
    // A frame kept to be judged once the program has ended.
    void Shoot(const std::string& name) { shots[name] = Screenshot(name); }

    // The share of the element's opaque texels that the kept frame shows, nearly all when it is there;
    // over the texel rectangle given, or all of the element's judged rows.
    float Shown(const std::string& shot, const ScreenPlace& place, const HudColour& tint = COLOUR_WHITE,
                const int x0 = 0, const int y0 = 0, const int x1 = -1)
    {
        const hud_test::ImagePtr image = hud_test::LoadHudImage(place.image);
        if (image == nullptr)
        {
            ADD_FAILURE() << "no image " << place.image;
            return 0.0f;
        }
        return hud_test::ShownShare(shots[shot], *image, place.left, place.top, tint, x0, y0, x1,
                                    place.rows > 0 ? place.rows : -1);
    }

    // How many pixels two kept frames differ in.
    int Differing(const std::string& a, const std::string& b)
    {
        const Pixels& first = shots[a];
        const Pixels& second = shots[b];
        if (first.size() != second.size())
        {
            return -1;
        }
        int count = 0;
        for (std::size_t i = 0; i + 3 < first.size(); i += 4)
        {
            count += first[i] != second[i] || first[i + 1] != second[i + 1] || first[i + 2] != second[i + 2]
                         ? 1
                         : 0;
        }
        return count;
    }

    void ExpectShown(const std::string& shot, const ScreenPlace& place, const HudColour& tint = COLOUR_WHITE)
    {
        EXPECT_GT(Shown(shot, place, tint), 0.97f) << place.image << " in " << shot;
    }

    void ExpectNotShown(const std::string& shot, const ScreenPlace& place)
    {
        EXPECT_LT(Shown(shot, place), 0.5f) << place.image << " in " << shot;
    }

    static bool InPlayerChain(const Actor* actor) { return theGame->playerChain->ContainsActor(actor); }

    static int CountInChain(const int kind)
    {
        int count = 0;
        for (const Actor* member : theGame->playerChain->actors)
        {
            count += member->kind == kind ? 1 : 0;
        }
        return count;
    }

    // The walker of the kind nearest the leader that the leader can pick up.
    static const Actor* NearestWalker(const int kind)
    {
        const Actor* nearest = nullptr;
        float best = 0.0f;
        for (const Actor* actor : theGame->actors)
        {
            if (actor->kind != kind || actor->isFree == 0 || actor->recruited != 0 ||
                actor->botState == RECRUITED || actor->botState == DIZZY || InPlayerChain(actor))
            {
                continue;
            }
            const float distance = DistanceTo(actor->GetPosition().x, actor->GetPosition().z);
            if (nearest == nullptr || distance < best)
            {
                best = distance;
                nearest = actor;
            }
        }
        return nearest;
    }

    static const Actor* FindPursuer(const int state)
    {
        for (const Actor* actor : theGame->actors)
        {
            if (actor->kind == ACTOR_KIND_ARRESTER && actor->botState == state)
            {
                return actor;
            }
        }
        return nullptr;
    }

    // Drives at the nearest walker of the kind, wherever it walks, until one holds the chain's hand. A
    // member that joins in front of the leader stalls it, so a leader that makes no way swerves.
    bool PickUp(const int kind, const float seconds)
    {
        const int before = CountInChain(kind);
        int frames = 0;
        V3d last = Leader()->GetPosition();
        int swerve = 0;
        return WaitFor("a walker of kind " + std::to_string(kind) + " in the chain", seconds,
                       [&]()
                       {
                           if (CountInChain(kind) > before)
                           {
                               return true;
                           }
                           if (++frames % STALL_FRAMES == 0)
                           {
                               const V3d now = Leader()->GetPosition();
                               swerve = std::fabs(now.x - last.x) + std::fabs(now.z - last.z) < 40.0f ? 8 : 0;
                               last = now;
                           }
                           if (swerve > 0)
                           {
                               --swerve;
                               Hold(win::VK_UP, true);
                               Hold(win::VK_LEFT, true);
                               Hold(win::VK_RIGHT, false);
                               return false;
                           }
                           const Actor* walker = NearestWalker(kind);
                           if (walker != nullptr)
                           {
                               SteerToward(walker->GetPosition().x, walker->GetPosition().z, false);
                           }
                           return false;
                       });
    }

    static V3d TrolleyPosition()
    {
        for (const LevelObject* object : theGame->dynamicObjects)
        {
            if (object->id == TROLLEY_TYPE && object->GetPosition() != nullptr)
            {
                return *object->GetPosition();
            }
        }
        return V3d{};
    }

    // What a play-through saw happen to the chains.
    struct ChainEvents
    {
        std::set<int> kinds;
        std::set<int> pursuerStates;
        int breaks = 0;
        int arrests = 0;
        int cuts = 0;
    };

    // Counts, frame by frame, the groups that have held the chain's hand, the pursuers' states, the
    // links broken and the arrests and cuts, each with the sound it is to make.
    void WatchTheChain(ChainEvents& seen)
    {
        watchers.push_back(
            [this, &seen]()
            {
                if (theGame == nullptr || theGame->state != GAME_STATE_PLAYING ||
                    theGame->playerChain == nullptr)
                {
                    watchedChain = 0;
                    watchedAiChains = 0;
                    watchedStates.clear();
                    return;
                }
                const double from = watchedRealTime;
                watchedRealTime = FrameRealSeconds();
                const std::size_t chain = theGame->playerChain->actors.size();
                const std::size_t aiChains = theGame->ai.chains.size();
                for (const Actor* member : theGame->playerChain->actors)
                {
                    seen.kinds.insert(member->kind);
                }
                if (watchedChain != 0 && chain < watchedChain)
                {
                    if (aiChains > watchedAiChains)
                    {
                        ++seen.arrests;
                    }
                    else
                    {
                        ++seen.breaks;
                        sounds.push_back(
                            ExpectedSound{"a link break", "linkbreak.wav", from, watchedRealTime, false});
                    }
                }
                bool cut = false;
                for (const Actor* actor : theGame->actors)
                {
                    const int before =
                        watchedStates.count(actor) != 0 ? watchedStates[actor] : actor->botState;
                    if (actor->kind == ACTOR_KIND_ARRESTER)
                    {
                        seen.pursuerStates.insert(actor->botState);
                    }
                    if (actor->botState == RECRUITED && before != RECRUITED && actor->ledChain == nullptr)
                    {
                        sounds.push_back(
                            ExpectedSound{"a pick-up", "pickup.wav", from, watchedRealTime, false});
                    }
                    cut = cut || (actor->botState == DIZZY && before != DIZZY);
                    watchedStates[actor] = actor->botState;
                }
                if (cut)
                {
                    ++seen.cuts;
                    sounds.push_back(ExpectedSound{"a cut", "chaincut.wav", from, watchedRealTime, false});
                }
                watchedChain = chain;
                watchedAiChains = aiChains;
            });
    }

    // Drives through the points in turn.
    bool DriveThrough(const std::string& what, const std::vector<V2d>& points, const float within,
                      const float seconds)
    {
        for (const V2d& point : points)
        {
            if (!DriveTo(what, point.x, point.y, within, seconds))
            {
                return false;
            }
        }
        return true;
    }

    // A sound the game is to play within the real time between the two moments. A step's own sound
    // is heard every time, alone; the sounds of play sound where they happen in the world, among the
    // music and each other, so one of each kind is enough.
    struct ExpectedSound
    {
        std::string what;
        std::string file;
        double from = 0.0;
        double to = 0.0;
        bool everyTime = true;
    };

    // Presses the key for a step that plays a sound, and notes when it was to be heard.
    void PressHeard(const std::string& what, const std::string& file, const std::function<void()>& press)
    {
        const double from = FrameRealSeconds();
        press();
        NextFrame();
        sounds.push_back(ExpectedSound{what, file, from, FrameRealSeconds()});
        // Heard alone, before anything else sounds.
        AwaitRealSeconds(SOUND_GAP);
    }

    // A stretch of real time with the game held: what it plays meanwhile goes on.
    void Listen(double& from, double& to)
    {
        // The menu sound of the step before has died away well before, even where the mixer runs
        // late on a loaded machine.
        AwaitRealSeconds(LISTEN_GAP);
        from = RealSeconds();
        AwaitRealSeconds(1.0);
        to = RealSeconds();
        // The mixer renders ahead in periods of its own: the next step's sound may land in the
        // recording a little before its real time.
        AwaitRealSeconds(SOUND_GAP);
    }

    // Every expected sound found in the recording where it was played. The recording starts when the
    // game opens its device; the first sound sets where the real times fall in it.
    void ExpectTheSoundsHeard()
    {
        HeardSounds heard;
        ASSERT_TRUE(heard.Load(recordingPath));
        ASSERT_FALSE(sounds.empty());
        std::map<std::string, std::vector<float>> files;
        for (const ExpectedSound& sound : sounds)
        {
            if (files.count(sound.file) == 0)
            {
                files[sound.file] =
                    HeardSounds::LoadSound(std::string(GAME_DATA_DIR) + "/audio/sfx/" + sound.file);
                ASSERT_FALSE(files[sound.file].empty()) << sound.file;
            }
        }
        // The first sound found sets where the real times fall in the recording.
        HeardSounds::Found first;
        auto anchor = sounds.begin();
        for (; anchor != sounds.end() && first.score <= MATCH; ++anchor)
        {
            first = heard.Find(files[anchor->file], std::max(0.0, anchor->from - 1.0), anchor->to + 1.0);
        }
        ASSERT_GT(first.score, MATCH) << "no sound found where it was played";
        offset = first.at - std::prev(anchor)->to;
        anchors.clear();
        std::map<std::string, double> lastPlayed;
        std::map<std::string, double> bestOfKind;
        for (const ExpectedSound& sound : sounds)
        {
            // A sample played again while it still sounds goes on without a new start.
            const double length = static_cast<double>(files[sound.file].size()) / heard.Rate();
            const auto last = lastPlayed.find(sound.file);
            const bool stillSounding = last != lastPlayed.end() && sound.to < last->second + length;
            lastPlayed[sound.file] = sound.to;
            if (stillSounding)
            {
                continue;
            }
            // On a loaded machine the mixer falls behind the real time: each sound found sets where
            // the next is looked for, and where the stretches after it lie. A step's sound, heard
            // alone, is looked for as far as the mixer may have fallen behind; a sound of play only
            // about where it was played, as the same sound often sounds again a moment later.
            const double ahead = anchors.empty() ? offset : anchors.back().second;
            const double expectedAt = sound.to + ahead;
            const HeardSounds::Found found = heard.Find(files[sound.file], sound.from + ahead - SLACK,
                                                        expectedAt + SLACK + (sound.everyTime ? DRIFT : 0.0));
            if (sound.everyTime)
            {
                EXPECT_GT(found.score, MATCH)
                    << sound.what << " (" << sound.file << ") at " << sound.from << " s";
            }
            else
            {
                bestOfKind[sound.what] = std::max(bestOfKind[sound.what], found.score);
            }
            if (found.score > MATCH && (sound.everyTime || std::fabs(found.at - expectedAt) < SLACK))
            {
                anchors.emplace_back(sound.to, found.at - sound.to);
            }
        }
        for (const auto& [what, score] : bestOfKind)
        {
            EXPECT_GT(score, MATCH_AMONG_OTHERS) << "no " << what << " heard";
        }
    }

    // Where in the recording a moment of real time lies: as far behind as the last sound found before it.
    double InRecording(const double seconds) const
    {
        double ahead = offset;
        for (const std::pair<double, double>& anchor : anchors)
        {
            if (anchor.first <= seconds)
            {
                ahead = anchor.second;
            }
        }
        return seconds + ahead;
    }

    // The music's first layer under the stretch of the recording: it loops from the level load on,
    // so the stretch is looked for about where the loop had got to.
    double MusicMatch(const double from, const double to, const double started) const
    {
        HeardSounds heard;
        HeardSounds music;
        if (!heard.Load(recordingPath) ||
            !music.Load(std::string(GAME_DATA_DIR) + "/audio/music/music01.wav"))
        {
            return 0.0;
        }
        const double middle = 0.5 * (from + to);
        const std::vector<float> stretch = heard.Stretch(InRecording(middle), InRecording(middle) + 1.0);
        const double loopAt = std::fmod(middle - started, music.Seconds());
        return std::max(music.Find(stretch, loopAt - 1.0, loopAt + 1.0).score,
                        music.Find(stretch, loopAt - 1.0 + music.Seconds(), music.Seconds()).score);
    }

    double LevelHeard(const double from, const double to) const
    {
        HeardSounds heard;
        return heard.Load(recordingPath) ? heard.Level(InRecording(from), InRecording(to)) : 0.0;
    }

    // Space a few frames into the tour, at frames of a tenth of a second.
    void CutTheTourShort()
    {
        frameMilliseconds = 100;
        Frames(3);
        PostKey(57, false, win::VK_SPACE);
        Hold(win::VK_SPACE, true);
        NextFrame();
        Hold(win::VK_SPACE, false);
    }

    // Start from the title with the tour cut short by Space, and wait for play.
    void StartPlayWithoutTheTour()
    {
        PressEnter();
        ASSERT_TRUE(WaitFor("play", 1.0f, []() { return theGame->state == GAME_STATE_PLAYING; }));
        const std::uint32_t played = frameMilliseconds;
        CutTheTourShort();
        ASSERT_TRUE(WaitFor("the end of the tour", 6.0f, []() { return theGame->playStarted != 0; }));
        frameMilliseconds = played;
    }

    // Down the corridor with the joggers, whose speed makes the race winnable, to the race's start.
    bool GatherJoggersAndGoToTheRace()
    {
        if (!DriveTo("the corridor", -300.0f, 700.0f, 80.0f, 10.0f) || !PickUp(1, 20.0f) || !PickUp(1, 20.0f))
        {
            return false;
        }
        return DriveThrough("the race's start", {V2d{-350.0f, -4400.0f}, V2d{250.0f, RACE_LANE}}, 80.0f,
                            15.0f);
    }

    // The race's lane runs through the gap where the doors meet when they shut, so a leader on it is
    // the last thing they close on.
    static constexpr float RACE_LANE = -4480.0f;
    static constexpr V2d DOOR_GAP{5100.0f, RACE_LANE};
    static constexpr V2d RACE_LANE_END{5600.0f, RACE_LANE};
    // The race's line, and a chain's pace at full thrust and full average speed, unboosted.
    static constexpr float RACE_WIN_X = 4500.0f;
    static constexpr float WALKING_PACE = 1000.0f;
    static constexpr int STALL_FRAMES = 20;
    // A sound among the music and the sounds of play still follows its own wave this closely; another
    // sound's wave stays below a tenth.
    static constexpr double MATCH = 0.45;
    // A sound of play that starts with another (a break as a walker takes hold) shares the stretch.
    static constexpr double MATCH_AMONG_OTHERS = 0.3;
    // Longer than the longest menu sound.
    static constexpr double SOUND_GAP = 0.3;
    static constexpr double LISTEN_GAP = 0.8;
    // How far a sound may stand from its frames in the recording: OpenAL mixes in periods of its own.
    static constexpr double SLACK = 0.25;
    // How much further behind the mixer may fall between two sounds.
    static constexpr double DRIFT = 0.75;

    std::map<std::string, Pixels> shots;
    // Stretches of real time: with the music playing, paused, playing again, and stopped.
    double musicFrom = 0.0;
    double musicTo = 0.0;
    double quietFrom = 0.0;
    double quietTo = 0.0;
    double resumedFrom = 0.0;
    double resumedTo = 0.0;
    double stoppedFrom = 0.0;
    double stoppedTo = 0.0;
    std::vector<ExpectedSound> sounds;
    // The recording starts when the game opens its device: its time less the real time, at the first
    // sound and at each sound found after it (the real time of its press, and the offset there).
    double offset = 0.0;
    std::vector<std::pair<double, double>> anchors;
    // What the chain's watcher saw in the last frame.
    std::size_t watchedChain = 0;
    std::size_t watchedAiChains = 0;
    double watchedRealTime = 0.0;
    std::map<const Actor*, int> watchedStates;
};

TEST_F(PlayThrough, TheMenusTheTourThePauseMenuAndASecondGameEndOnTheQuitScreen)
{
    std::vector<TourCaption> cardsShown;
    std::string cardsSeen;
    double tourSkippedIn = 0.0;
    double quitShownFor = 0.0;
    V3d cameraBefore;
    V3d cameraHigh;
    V3d chase;
    V3d chaseLeader;
    V3d chaseForward;
    const int exitCode = Play(
        [&]()
        {
            // The splash and the tour run on their own clocks: tenths of a second serve them.
            frameMilliseconds = 100;
            ASSERT_EQ(theGame->state, GAME_STATE_SPLASH);
            Shoot("splash_first");
            ASSERT_TRUE(
                WaitFor("the second logo", 6.0f, []() { return theGame->splashName == "renderwarelogo"; }));
            EXPECT_GT(gameSeconds, 5.0);
            Shoot("splash_second");
            PressEnter();
            ASSERT_TRUE(WaitFor("the title", 1.0f, []() { return theGame->state == GAME_STATE_TITLE; }));
            Shoot("title");

            // The menu wraps at either end, with a sound at every move.
            const struct
            {
                bool down;
                int selection;
            } moves[] = {{true, 1}, {true, 2}, {true, 3}, {true, 0}, {false, 3}};
            for (const auto& move : moves)
            {
                PressHeard("a title menu move", "menumove.wav",
                           [&]() { move.down ? PressDown() : PressUp(); });
                EXPECT_EQ(theGame->hud->titleSelection, move.selection);
                Frames(2);
            }
            Shoot("title_quit_selected");
            PressDown();
            Frames(2);
            ASSERT_EQ(theGame->hud->titleSelection, 0);

            // Start: the loading screen, then the level, the tour with its captions.
            PressHeard("the start", "menuselect.wav", [this]() { PressEnter(); });
            EXPECT_EQ(theGame->state, GAME_STATE_FIRST_LOAD);
            Shoot("loading");
            ASSERT_TRUE(WaitFor("play", 1.0f, []() { return theGame->state == GAME_STATE_PLAYING; }));
            const double tourFrom = FrameRealSeconds();
            for (const TourCard& card : TOUR_CARDS)
            {
                const TourCaption caption = card.caption;
                if (!WaitFor(std::string("the card ") + card.place.image, 12.0f,
                             [caption]() { return theGame->camera->GetCaptionFlag(caption) != 0; }))
                {
                    return;
                }
                for (const TourCard& other : TOUR_CARDS)
                {
                    if (theGame->camera->GetCaptionFlag(other.caption) != 0)
                    {
                        cardsShown.push_back(other.caption);
                    }
                }
                Shoot(card.place.image);
            }
            ASSERT_TRUE(WaitFor("the end of the tour", 8.0f, []() { return theGame->playStarted != 0; }));
            musicFrom = tourFrom;
            musicTo = FrameRealSeconds();
            Shoot("after_tour");

            // Pause: the music stops, the menu moves and chooses with its sounds.
            frameMilliseconds = 50;
            PressLetter(25, 'P');
            NextFrame();
            ASSERT_NE(theGame->paused, 0u);
            Listen(quietFrom, quietTo);
            Shoot("pause");
            PressHeard("a pause menu move", "menumove.wav", [this]() { PressDown(); });
            PressHeard("a pause menu move", "menumove.wav", [this]() { PressDown(); });
            EXPECT_EQ(theGame->hud->pauseSelection, 2);
            PressHeard("the instructions", "menuselect.wav", [this]() { PressEnter(); });
            EXPECT_EQ(theGame->hud->instructionsOverlay, 1);
            Shoot("pause_instructions");
            PressEnter();
            NextFrame();
            EXPECT_EQ(theGame->hud->instructionsOverlay, 0);
            PressUp();
            PressUp();
            NextFrame();
            EXPECT_EQ(theGame->hud->pauseSelection, 0);
            PressHeard("the resume", "menuselect.wav", [this]() { PressEnter(); });
            EXPECT_EQ(theGame->paused, 0u);
            Listen(resumedFrom, resumedTo);

            // The pause menu's main-menu entry by the keys: the title, the music stopped.
            PressLetter(25, 'P');
            PressDown();
            NextFrame();
            PressHeard("the main menu", "menuselect.wav", [this]() { PressEnter(); });
            EXPECT_EQ(theGame->state, GAME_STATE_TITLE);
            EXPECT_EQ(theGame->paused, 0u);
            Listen(stoppedFrom, stoppedTo);

            // A second game: a reset level, the tour again, cut short by Space.
            PressEnter();
            ASSERT_TRUE(
                WaitFor("the second game", 1.0f, []() { return theGame->state == GAME_STATE_PLAYING; }));
            EXPECT_EQ(theGame->captionsOn, 1u);
            CutTheTourShort();
            EXPECT_EQ(theGame->captionsOn, 0u);
            const double skipped = gameSeconds;
            Frames(5);
            Shoot("tour_without_captions");
            ASSERT_TRUE(
                WaitFor("the end of the quick tour", 6.0f, []() { return theGame->playStarted != 0; }));
            tourSkippedIn = gameSeconds - skipped;
            Shoot("second_game");

            // By the puddle and the wall mirrors: 'h' takes the reflections away and brings them back,
            // 'c' lifts the camera, Tab chases.
            frameMilliseconds = 50;
            DriveTo("the small mirror", 0.0f, 2250.0f, 50.0f, 10.0f);
            ReleaseArrows();
            V3d lastView{};
            WaitFor("the view to come to rest", 10.0f,
                    [&lastView]()
                    {
                        const V3d view = theGame->camera->GetPosition();
                        const bool still =
                            view.x == lastView.x && view.y == lastView.y && view.z == lastView.z;
                        lastView = view;
                        return still && theGame->playerChain->thrust == 0.0f;
                    });
            Shoot("with_reflections");
            PressLetter(35, 'H');
            NextFrame();
            EXPECT_EQ(theGame->reflectionsOn, 0u);
            Shoot("without_reflections");
            PressLetter(35, 'H');
            NextFrame();
            EXPECT_EQ(theGame->reflectionsOn, 1u);
            Shoot("with_reflections_again");
            cameraBefore = theGame->camera->GetPosition();
            PressLetter(46, 'C');
            NextFrame();
            EXPECT_EQ(theGame->cameraHeightMode, 1u);
            WaitFor("the camera on its stand's highest", 10.0f,
                    []() { return theGame->camera->GetPosition().y > 1000.0f; });
            cameraHigh = theGame->camera->GetPosition();
            PressLetter(46, 'C');
            Hold(win::VK_TAB, true);
            Frames(3);
            chase = theGame->camera->GetPosition();
            chaseLeader = Leader()->GetPosition();
            chaseForward = Leader()->GetForward();
            Hold(win::VK_TAB, false);
            NextFrame();

            // Quit from the pause menu: the quit screen for five seconds, then the end.
            PressLetter(25, 'P');
            for (int i = 0; i < 3; ++i)
            {
                PressDown();
            }
            NextFrame();
            EXPECT_EQ(theGame->hud->pauseSelection, 3);
            PressEnter();
            NextFrame();
            ASSERT_EQ(theGame->state, GAME_STATE_QUIT);
            // The quit screen counts from the frame after the one that chose it.
            const double quitFrom = gameSeconds - 0.001 * frameMilliseconds;
            Shoot("quit");
            while (NextFrame())
            {
                quitShownFor = gameSeconds - quitFrom;
            }
        });
    EXPECT_EQ(exitCode, 0) << "the quit screen ended the program";
    EXPECT_GT(quitShownFor, 4.999);
    EXPECT_LT(quitShownFor, 5.1);

    ExpectShown("splash_first", {"graylanternlogo", 0, 0});
    ExpectShown("splash_second", {"renderwarelogo", 0, 0});
    // The selected entry bright, the others grey.
    const ScreenPlace start{"startbutton", 100, 534, BUTTON_ROWS};
    const ScreenPlace quit{"quitbutton", 160, 704, BUTTON_ROWS};
    // The square title image's top quarter lies above the screen; the buttons cover its lower left.
    EXPECT_GT(Shown("title", {"titlescreen", 0, -256}, COLOUR_WHITE, 400, 256), 0.97f);
    ExpectShown("title", start);
    ExpectShown("title", quit, COLOUR_GREY);
    ExpectShown("title_quit_selected", quit);
    ExpectShown("title_quit_selected", start, COLOUR_GREY);
    ExpectShown("loading", {"loading_screen", 0, 0});

    // Each card in the tour's order, alone on the screen while it holds.
    std::vector<TourCaption> expectedOrder;
    for (const TourCard& card : TOUR_CARDS)
    {
        expectedOrder.push_back(card.caption);
        ExpectShown(card.place.image, card.place);
    }
    EXPECT_EQ(cardsShown, expectedOrder);
    ExpectShown("after_tour", TROLLEY_MISSION);
    ExpectShown("after_tour", BOOST_BAR);

    // The pause screen lets the world show through; its buttons do not.
    ExpectShown("pause", {"resumebutton", 32, 534, BUTTON_ROWS});
    ExpectShown("pause", {"mainmenubutton", 32, 604, 44}, COLOUR_GREY);
    ExpectShown("pause", {"quitbutton", 95, 689, BUTTON_ROWS}, COLOUR_GREY);
    ExpectShown("pause_instructions", {"instructionsscreen", 0, 0});

    // Without its captions the tour flies three times as fast, with no card and no mission banner.
    EXPECT_LT(tourSkippedIn, 4.0);
    for (const TourCard& card : TOUR_CARDS)
    {
        ExpectNotShown("tour_without_captions", card.place);
    }
    ExpectNotShown("second_game", TROLLEY_MISSION);

    // The reflections fill more of the view than the leader's own steps change between frames.
    const int withAndWithout = Differing("with_reflections", "without_reflections");
    const int withAndWithAgain = Differing("with_reflections", "with_reflections_again");
    EXPECT_GT(withAndWithout, 5000);
    EXPECT_GT(withAndWithout, 5 * withAndWithAgain);
    EXPECT_LT(cameraBefore.y, 500.0f) << "the stands' height for a lone leader";
    EXPECT_GT(cameraHigh.y, 1000.0f) << "the stands at their highest";
    const V3d behind{chase.x - chaseLeader.x, 0.0f, chase.z - chaseLeader.z};
    EXPECT_LT(behind.x * chaseForward.x + behind.z * chaseForward.z, 0.0f)
        << "the chase camera stands behind";
    ExpectShown("quit", {"quitscreen", 0, 0});

    ExpectTheSoundsHeard();
    // The first layer from the load on, silent while paused, on again after the resume, and stopped
    // by the keys' main-menu entry.
    EXPECT_GT(MusicMatch(musicFrom, musicTo, musicFrom), 0.8);
    const double playing = LevelHeard(musicFrom, musicTo);
    EXPECT_GT(playing, 0.01);
    EXPECT_LT(LevelHeard(quietFrom, quietTo), 0.05 * playing);
    EXPECT_GT(LevelHeard(resumedFrom, resumedTo), 0.5 * playing);
    EXPECT_LT(LevelHeard(stoppedFrom, stoppedTo), 0.05 * playing);
    if (HasFailure())
    {
        HeardSounds heard;
        if (heard.Load(recordingPath))
        {
            std::string levels;
            for (double t = 0.0; t < heard.Seconds(); t += 0.5)
            {
                levels += " " + std::to_string(heard.Level(t, t + 0.5));
            }
            std::string found;
            for (const std::pair<double, double>& anchor : anchors)
            {
                found += " " + std::to_string(anchor.first) + "+" + std::to_string(anchor.second);
            }
            ADD_FAILURE() << "the recording's level by half seconds:" << levels
                          << "; the sounds found, at real time"
                          << " + offset:" << found << "; stopped from " << stoppedFrom;
        }
    }
}

TEST_F(PlayThrough, TheChainGathersEveryGroupLosesMembersToAPursuerIsCutFreeSnagsAndPushesTheTrolley)
{
    if (pad_test::IsRealPadAttached())
    {
        GTEST_SKIP() << "a controller of this machine is attached";
    }
    pad_test::VirtualPad pad(pad_test::PadKind::Mapped);
    ASSERT_TRUE(pad.IsPluggedIn());
    float boostHeld = 1.0f;
    V3d stickWalk;
    V3d stickAway;
    ChainEvents seen;
    WatchTheChain(seen);
    const int exitCode = Play(
        [&]()
        {
            PressEnter();
            ASSERT_TRUE(WaitFor("the title", 1.0f, []() { return theGame->state == GAME_STATE_TITLE; }));
            PressEnter();
            ASSERT_TRUE(WaitFor("play", 1.0f, []() { return theGame->state == GAME_STATE_PLAYING; }));
            // The pad's captions button cuts the tour short.
            pad.SetButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
            Frames(2);
            pad.SetButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
            Frames(2);
            EXPECT_EQ(theGame->captionsOn, 0u);
            ASSERT_TRUE(WaitFor("the end of the tour", 5.0f, []() { return theGame->playStarted != 0; }));

            // The stick pushed up walks the leader away from the camera; the boost button drains the
            // boost while it is held.
            const V3d stickFrom = Leader()->GetPosition();
            const V3d cameraAt = theGame->camera->GetAt();
            pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
            Frames(20);
            pad.SetButton(SDL_CONTROLLER_BUTTON_X, true);
            Frames(10);
            boostHeld = theGame->playerChain->boostEnergy;
            Shoot("pad_boost");
            pad.SetButton(SDL_CONTROLLER_BUTTON_X, false);
            pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
            Frames(10);
            const V3d stickTo = Leader()->GetPosition();
            stickWalk = V3d{stickTo.x - stickFrom.x, 0.0f, stickTo.z - stickFrom.z};
            stickAway = V3d{cameraAt.x, 0.0f, cameraAt.z};

            // The hall's two groups, then a boosted dash that leaves the last members behind.
            ASSERT_TRUE(PickUp(7, 20.0f));
            ASSERT_TRUE(PickUp(6, 20.0f));
            // A boosted dash away from the walkers still running to join: the last to take hold is
            // pulled off at once.
            ASSERT_TRUE(WaitFor("a link to break", 6.0f,
                                [&]()
                                {
                                    SteerToward(-1200.0f, 1900.0f, theGame->playerChain->boostEnergy > 0.0f);
                                    return seen.breaks > 0;
                                }));
            Hold(win::VK_SHIFT, false);

            // The pursuers' beat: one chases the chain, rams it and leads the members it cut off away.
            while (theGame->playerChain->actors.size() < 3 && PickUp(6, 15.0f))
            {
            }
            DriveTo("the pursuers' beat", -550.0f, 1700.0f, 40.0f, 10.0f);
            ReleaseArrows();
            ASSERT_TRUE(WaitFor("an arrest", 30.0f, [&]() { return seen.arrests > 0; }));
            ASSERT_TRUE(WaitFor("an escort", 10.0f,
                                []()
                                {
                                    const Actor* escort = FindPursuer(ESCORT_CHAIN);
                                    return escort != nullptr && escort->ledChain != nullptr &&
                                           escort->ledChain->actors.size() > 1;
                                }));
            // The leader runs into the escort's chain and cuts its members free.
            ASSERT_TRUE(WaitFor("a cut", 15.0f,
                                [&]()
                                {
                                    const Actor* escort = FindPursuer(ESCORT_CHAIN);
                                    if (seen.cuts > 0 || escort == nullptr || escort->ledChain == nullptr ||
                                        escort->ledChain->links.empty())
                                    {
                                        return seen.cuts > 0;
                                    }
                                    V3d grip;
                                    escort->ledChain->links.front()->GetControllerPosition(grip);
                                    SteerToward(grip.x, grip.z, false);
                                    return false;
                                }));

            // Down the corridor: its four groups, and the trolley with too few builders, then enough.
            DriveTo("the corridor", -150.0f, 500.0f, 80.0f, 15.0f);
            for (const int kind : {5, 3, 1})
            {
                ASSERT_TRUE(PickUp(kind, 25.0f));
            }
            DriveThrough("past the builders", {V2d{-400.0f, -2600.0f}, V2d{-400.0f, -3550.0f}}, 80.0f, 15.0f);
            ASSERT_TRUE(WaitFor("the helper banner", 10.0f,
                                [this]()
                                {
                                    const V3d trolley = TrolleyPosition();
                                    SteerToward(trolley.x, trolley.z, false);
                                    return theGame->helperBannerOn != 0;
                                }));
            Shoot("helper");
            EXPECT_LE(CountInChain(2), 3);
            // More than three builders push it; builders that let go on the way are picked up again.
            ASSERT_TRUE(WaitFor("the mission complete", 40.0f,
                                [this]()
                                {
                                    const Actor* builder = NearestWalker(2);
                                    const V3d target = CountInChain(2) > 3 || builder == nullptr
                                                           ? TrolleyPosition()
                                                           : builder->GetPosition();
                                    SteerToward(target.x, target.z, false);
                                    return theGame->missionComplete != 0;
                                }));
            EXPECT_GT(CountInChain(2), 3);
            Shoot("complete");
        });
    EXPECT_EQ(exitCode, 27);

    // The stick up walked the leader away from the camera, within the width of a frame's turn.
    const float walked = std::hypot(stickWalk.x, stickWalk.z);
    const float away = std::hypot(stickAway.x, stickAway.z);
    EXPECT_GT(walked, 200.0f);
    ASSERT_GT(away, 0.0f);
    EXPECT_GT((stickWalk.x * stickAway.x + stickWalk.z * stickAway.z) / (walked * away), 0.9f);
    // Half a second of the pad's boost used half the reserve; the bar shows what is left of it.
    EXPECT_NEAR(boostHeld, 0.5f, 0.06f);
    const ScreenPlace boostBar{"boostbar", 62, 38};
    EXPECT_GT(Shown("pad_boost", boostBar, COLOUR_WHITE, 0, 0, 56), 0.97f);
    EXPECT_LT(Shown("pad_boost", boostBar, COLOUR_WHITE, 72, 0, 128), 0.5f);

    EXPECT_EQ(seen.kinds, (std::set<int>{0, 1, 2, 3, 5, 6, 7})) << "every group but the pursuers'";
    EXPECT_GE(seen.breaks, 1);
    EXPECT_GE(seen.arrests, 1);
    EXPECT_GE(seen.cuts, 1);
    for (const int state : {PURSUIT, ARREST_CHAIN, ESCORT_CHAIN})
    {
        EXPECT_EQ(seen.pursuerStates.count(state), 1u) << "a pursuer in state " << state;
    }
    ExpectShown("helper", {"trolleymissionhelper", 128, 40});
    ExpectShown("complete", {"trolleymissioncomplete", 128, 104});
    ExpectTheSoundsHeard();
}

TEST_F(PlayThrough, TheRaceIsWonAndLostAndTheLevelEndsInAWinAndALoss)
{
    ChainEvents seen;
    WatchTheChain(seen);
    GameState afterWin = GAME_STATE_PLAYING;
    GameState afterLoss = GAME_STATE_PLAYING;
    double endShownFor = 0.0;
    float doorShutBy = -1.0f;
    const int exitCode = Play(
        [&]()
        {
            PressEnter();
            ASSERT_TRUE(WaitFor("the title", 1.0f, []() { return theGame->state == GAME_STATE_TITLE; }));

            // The first game: a fast chain wins the race and ends the level.
            ASSERT_NO_FATAL_FAILURE(StartPlayWithoutTheTour());
            ASSERT_TRUE(GatherJoggersAndGoToTheRace());
            ASSERT_TRUE(WaitFor("the race's start", 2.0f,
                                [this]()
                                {
                                    SteerToward(RACE_LANE_END.x, RACE_LANE_END.y, true);
                                    return theGame->raceRunning != 0;
                                }));
            Shoot("race_running");
            ASSERT_TRUE(WaitFor("the race won", 7.0f,
                                [this]()
                                {
                                    const bool boost = theGame->playerChain->boostEnergy > 0.0f;
                                    SteerToward(RACE_LANE_END.x, RACE_LANE_END.y, boost);
                                    return theGame->raceWon != 0;
                                }));
            Shoot("race_won");
            ASSERT_TRUE(DriveTo("the end line", RACE_LANE_END.x, RACE_LANE_END.y, 100.0f, 5.0f,
                                []() { return theGame->levelEnded != 0; }));
            ReleaseArrows();
            EXPECT_EQ(theGame->endResultWon, 1u);
            Shoot("you_win");
            const double endFrom = gameSeconds;
            ASSERT_TRUE(
                WaitFor("the title again", 6.0f, []() { return theGame->state == GAME_STATE_TITLE; }));
            endShownFor = gameSeconds - endFrom;
            afterWin = theGame->state;

            // The second game: the race's time runs out short of the line, and the leader slips through
            // the closing doors to the end line: the level ends lost.
            ASSERT_NO_FATAL_FAILURE(StartPlayWithoutTheTour());
            ASSERT_TRUE(GatherJoggersAndGoToTheRace());
            // Full speed, but the leader lets go of Up whenever it would reach the line in time, so
            // that it reaches it just after the time runs out; then a boosted dash through the gap
            // before the doors shut on it.
            ASSERT_TRUE(WaitFor("the leader through the closing doors", 10.0f,
                                [this]()
                                {
                                    const Chain* chain = theGame->playerChain;
                                    const float x = Leader()->GetPosition().x;
                                    const float countdown = theGame->raceCountdown;
                                    const float pace = chain->thrust * chain->averageSpeed * WALKING_PACE;
                                    const V2d aim = x < DOOR_GAP.x ? DOOR_GAP : RACE_LANE_END;
                                    SteerToward(aim.x, aim.y, countdown <= 0.0f);
                                    if (countdown > 0.0f && x + pace * (countdown + 0.05f) > RACE_WIN_X)
                                    {
                                        Hold(win::VK_UP, false);
                                    }
                                    return x > DOOR_GAP.x + 100.0f;
                                }));
            EXPECT_EQ(theGame->raceWon, 0u);
            Shoot("race_lost");
            ASSERT_TRUE(DriveTo("the end line", RACE_LANE_END.x, RACE_LANE_END.y, 100.0f, 5.0f,
                                []() { return theGame->levelEnded != 0; }));
            ReleaseArrows();
            EXPECT_EQ(theGame->raceWon, 0u);
            EXPECT_EQ(theGame->endResultWon, 0u);
            Shoot("you_lose");
            WaitFor("the doors shut behind the leader", 1.0f,
                    [&doorShutBy]()
                    {
                        const PhysicsVec3 door = theGame->raceDoorA->physicsActor->GetGlobalPosition();
                        doorShutBy =
                            std::hypot(door.x - theGame->doorAClosed.x, door.z - theGame->doorAClosed.z);
                        return doorShutBy < 1.0f;
                    });
            ASSERT_TRUE(
                WaitFor("the title again", 6.0f, []() { return theGame->state == GAME_STATE_TITLE; }));
            afterLoss = theGame->state;
        });
    EXPECT_EQ(exitCode, 27);

    // Each end holds for five seconds and goes back to the title.
    EXPECT_EQ(afterWin, GAME_STATE_TITLE);
    EXPECT_EQ(afterLoss, GAME_STATE_TITLE);
    EXPECT_NEAR(endShownFor, 5.0, 0.11);
    EXPECT_GE(doorShutBy, 0.0f);
    EXPECT_LT(doorShutBy, 1.0f);
    EXPECT_EQ(seen.kinds.count(1), 1u) << "the joggers";

    // The race's banners, left of the seconds that the race shows over them.
    const int beforeTheSeconds = 360;
    const ScreenPlace objective{"raceobjective", 128, 104};
    const ScreenPlace won{"racewon", 128, 104};
    const ScreenPlace lost{"racelost", 128, 104};
    EXPECT_GT(Shown("race_running", objective, COLOUR_WHITE, 0, 0, beforeTheSeconds), 0.97f);
    EXPECT_GT(Shown("race_won", won, COLOUR_WHITE, 0, 0, beforeTheSeconds), 0.97f);
    EXPECT_LT(Shown("race_won", lost, COLOUR_WHITE, 0, 0, beforeTheSeconds), 0.5f);
    EXPECT_GT(Shown("race_lost", lost, COLOUR_WHITE, 0, 0, beforeTheSeconds), 0.97f);
    EXPECT_LT(Shown("race_lost", won, COLOUR_WHITE, 0, 0, beforeTheSeconds), 0.5f);
    const ScreenPlace youWin{"youwin", 128, 212};
    const ScreenPlace youLose{"youlose", 128, 212};
    ExpectShown("you_win", youWin);
    ExpectNotShown("you_win", youLose);
    ExpectShown("you_lose", youLose);
    ExpectNotShown("you_lose", youWin);
    // The race and the level's ends make no sound of their own; the pick-ups' sounds are heard in the
    // chain's own run.
}

} // namespace
