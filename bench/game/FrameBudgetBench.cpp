// The frame budget of the whole game, each figure beside a reference measured in the same run: the
// play frame without drawing (headless) on the default level and on a crowd of ten times its
// actors, the full frame with drawing and mirrors at 1024 x 768 (all of llvmpipe's threads, and four),
// start to title, level load and reset, the game's peak memory above a bare OpenGL process and the
// allocations of a play frame after its first second. The CPU figures stand beside a fixed arithmetic
// loop, the drawing ones beside a bare clear and swap.
//
// Run it in a release build under xvfb-run (see the README). Every figure of the game comes from a
// fresh process of this program running the real entry point on the built content, so start-up is
// cold and the memory is the process's own.

#include "actors/AllocationCounter.h"
#include "camera/GameCamera.h"
#include "game/Game.h"
#include "game/ProgramRun.h"
#include "platform/engine/DrawTrace.h"
#include "platform/engine/Engine.h"
#include "platform/win/Win32.h"
#include "platform/win/Win32TestHooks.h"
#include "support/DrawingWindow.h"
#include "support/TempDirectory.h"
#include "win/win.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// The game's frames step by a sixtieth of a second, whatever they cost.
constexpr win::DWORD FRAME_STEP_MS = 16;
// The first second of play fills what the play frame keeps; allocations are counted after it.
constexpr int WARM_UP_FRAMES = 60;
constexpr int PLAY_FRAMES = 600;
constexpr int BARE_FRAMES = 300;
constexpr int ARITHMETIC_RUNS = 21;
constexpr int ARITHMETIC_STEPS = 500000;
constexpr int CROWD_FACTOR = 10;

double Milliseconds(const Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Percentile(std::vector<double> values, const double fraction)
{
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// A line of the process's status in MB: VmHWM is the peak resident memory, VmRSS the present one.
double StatusMemoryMb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind(field, 0) == 0)
        {
            return std::strtod(line.c_str() + field.size(), nullptr) / 1024.0;
        }
    }
    return 0.0;
}

double PeakMemoryMb()
{
    return StatusMemoryMb("VmHWM:");
}

double PresentMemoryMb()
{
    return StatusMemoryMb("VmRSS:");
}

// The processor time of the whole process so far, every thread (the renderer's among them) counted:
// steadier than the frame's wall time on a machine that others share.
double ProcessorMs()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time)
    { return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The CPU's reference: a chain of dependent multiply-adds that no compiler can shorten.
double ArithmeticLoopMs()
{
    std::vector<double> runs;
    for (int run = 0; run < ARITHMETIC_RUNS; ++run)
    {
        // Read through volatile, so that the compiler cannot work the loop out before it runs.
        volatile float seed = 1.0f;
        volatile float factor = 0.9999999f;
        float x = seed;
        const float scale = factor;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < ARITHMETIC_STEPS; ++i)
        {
            x = x * scale + 0.0000001f;
        }
        benchmark::DoNotOptimize(x);
        runs.push_back(Milliseconds(Clock::now() - start));
    }
    return Median(runs);
}

// ---------------------------------------------------------------------------------------------------
// The probes: each runs in a process of its own and prints "name value" lines.

// The game writes to the output too; the probe's lines carry a word of their own.
void Report(const char* name, const double value)
{
    std::printf("budget %s %.6f\n", name, value);
}

// A bare OpenGL process: the window, the engine and a camera that only clears and shows.
int ProbeBareFrame()
{
    DrawingWindow window("BareFrame");
    MainCamera main = CreateMainCamera();
    const RGBA grey{64, 64, 64, 0};
    std::vector<double> frames;
    for (int frame = 0; frame < BARE_FRAMES; ++frame)
    {
        const Clock::time_point start = Clock::now();
        CameraClear(main.camera, &grey, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z);
        if (CameraBeginUpdate(main.camera) != nullptr)
        {
            CameraEndUpdate(main.camera);
        }
        CameraShowRaster(main.camera, window.window, 0);
        frames.push_back(Milliseconds(Clock::now() - start));
    }
    Report("opengl", draw_test::HasContext() ? 1.0 : 0.0);
    Report("frame_ms", Median(frames));
    Report("peak_mb", PeakMemoryMb());
    DestroyMainCamera(main);
    return 0;
}

// The default level's actors with every one of them there ten times over, the copies spread along
// the route each walks, so that the crowd stands where the level's people walk.
std::string CrowdActors(const std::string& contentDirectory)
{
    std::map<int, std::vector<V3d>> routes;
    std::ifstream waypoints(contentDirectory + "/DATA/WAYPOINTS.TXT");
    int routeCount = 0;
    waypoints >> routeCount;
    int route = 0;
    V3d point;
    while (waypoints >> route >> point.x >> point.y >> point.z)
    {
        routes[route].push_back(point);
    }
    std::ifstream actors(contentDirectory + "/DATA/LEVEL_ACTORS.TXT");
    std::ostringstream crowd;
    int kind = 0;
    V3d position;
    int index = 0;
    while (actors >> kind >> position.x >> position.y >> position.z >> route)
    {
        crowd << kind << " " << position.x << " " << position.y << " " << position.z << " " << route << "\n";
        const std::vector<V3d>& corners = routes[route];
        for (int copy = 1; copy < CROWD_FACTOR && !corners.empty(); ++copy)
        {
            // A point part of the way round the route's corners, a little further for each actor.
            const float along = static_cast<float>(copy) / CROWD_FACTOR + 0.037f * static_cast<float>(index);
            const float turns = along - static_cast<float>(static_cast<int>(along));
            const float edge = turns * static_cast<float>(corners.size());
            const auto from = static_cast<std::size_t>(edge) % corners.size();
            const V3d& a = corners[from];
            const V3d& b = corners[(from + 1) % corners.size()];
            const float t = edge - static_cast<float>(static_cast<int>(edge));
            crowd << kind << " " << a.x + (b.x - a.x) * t << " " << position.y << " " << a.z + (b.z - a.z) * t
                  << " " << route << "\n";
        }
        ++index;
    }
    return crowd.str();
}

// The real program, driven from its frame clock: Enter on the splash and on the title, the level
// loads, play proper starts at once (the intro tour skipped) with the chain walking round in a circle,
// and after the timed frames the pause menu goes back to the title and a second start resets the level.
struct GameProbe
{
    enum Phase
    {
        SPLASH,
        TITLE,
        LOADING,
        PLAYING,
        LEAVING,
        RESETTING,
        DONE
    };

    Phase phase = SPLASH;
    bool acting = false;
    win::DWORD now = 1000;
    Clock::time_point programStart;
    Clock::time_point frameStart;
    Clock::time_point loadStart;
    GameState seenState = GAME_STATE_SPLASH;
    int stateFrames = 0;
    int playFrames = 0;
    long allocationsAtWarmUp = 0;
    long playAllocations = 0;
    double processorAtWarmUp = 0.0;
    double playProcessorMs = 0.0;
    double startToSplashMs = 0.0;
    double startToTitleMs = 0.0;
    double loadMs = 0.0;
    double resetMs = 0.0;
    double titleMb = 0.0;
    double playingMb = 0.0;
    std::vector<double> frames;
    std::vector<double> framesWithoutMirrors;
};

GameProbe* probe = nullptr;

void PressEnter()
{
    game_test::PressKey(28, false, win::VK_RETURN);
}

void RunProbeFrame(GameProbe& run, const Clock::time_point now)
{
    const GameState state = theGame != nullptr ? theGame->state : GAME_STATE_SPLASH;
    run.stateFrames = state == run.seenState ? run.stateFrames + 1 : 1;
    run.seenState = state;
    switch (run.phase)
    {
        case GameProbe::SPLASH:
            run.startToSplashMs = Milliseconds(now - run.programStart);
            PressEnter();
            run.phase = GameProbe::TITLE;
            break;
        case GameProbe::TITLE:
            // The first title frame has been drawn and shown when the second one starts.
            if (state == GAME_STATE_TITLE && run.stateFrames == 2)
            {
                run.startToTitleMs = Milliseconds(now - run.programStart);
                run.titleMb = PresentMemoryMb();
                PressEnter();
                run.phase = GameProbe::LOADING;
            }
            break;
        case GameProbe::LOADING:
        case GameProbe::RESETTING:
            // The loading screen's frame, then the frame that loads.
            if ((state == GAME_STATE_FIRST_LOAD || state == GAME_STATE_RELOAD) && run.stateFrames == 2)
            {
                run.loadStart = now;
            }
            if (state == GAME_STATE_PLAYING && run.stateFrames == 1)
            {
                const double loaded = Milliseconds(now - run.loadStart);
                if (run.phase == GameProbe::LOADING)
                {
                    run.loadMs = loaded;
                    run.phase = GameProbe::PLAYING;
                    theGame->playStarted = 1;
                    win::test::SetKeyHeld(win::VK_UP, true);
                    win::test::SetKeyHeld(win::VK_LEFT, true);
                }
                else
                {
                    run.resetMs = loaded;
                    run.phase = GameProbe::DONE;
                }
            }
            break;
        case GameProbe::PLAYING:
            ++run.playFrames;
            if (run.playFrames == WARM_UP_FRAMES)
            {
                run.processorAtWarmUp = ProcessorMs();
                run.allocationsAtWarmUp = AllocationCount();
            }
            if (run.playFrames > WARM_UP_FRAMES && run.playFrames <= WARM_UP_FRAMES + PLAY_FRAMES)
            {
                run.frames.push_back(Milliseconds(now - run.frameStart));
            }
            if (run.playFrames == WARM_UP_FRAMES + PLAY_FRAMES)
            {
                run.playAllocations = AllocationCount() - run.allocationsAtWarmUp;
                run.playProcessorMs = ProcessorMs() - run.processorAtWarmUp;
                run.playingMb = PresentMemoryMb();
                // The same play without the mirrors, to show their share.
                game_test::PressKey(35, false, 'H');
            }
            if (run.playFrames > WARM_UP_FRAMES + PLAY_FRAMES + 1)
            {
                run.framesWithoutMirrors.push_back(Milliseconds(now - run.frameStart));
            }
            if (run.playFrames == WARM_UP_FRAMES + 2 * PLAY_FRAMES + 1)
            {
                win::test::SetKeyHeld(win::VK_UP, false);
                win::test::SetKeyHeld(win::VK_LEFT, false);
                // Pause, main menu.
                game_test::PressKey(25, false, 'P');
                game_test::PressKey(80, true, win::VK_DOWN);
                PressEnter();
                run.phase = GameProbe::LEAVING;
            }
            break;
        case GameProbe::LEAVING:
            if (state == GAME_STATE_TITLE)
            {
                PressEnter();
                run.phase = GameProbe::RESETTING;
            }
            break;
        case GameProbe::DONE:
            if (run.stateFrames == 2)
            {
                game_test::PressKey(1, false, win::VK_ESCAPE);
            }
            break;
    }
}

win::DWORD ProbeClock()
{
    if (probe == nullptr || !ShellIsInFrame() || probe->acting)
    {
        return probe != nullptr ? probe->now : 0;
    }
    probe->acting = true;
    const Clock::time_point now = Clock::now();
    RunProbeFrame(*probe, now);
    probe->frameStart = now;
    probe->now += FRAME_STEP_MS;
    probe->acting = false;
    return probe->now;
}

int ProbeGame(const bool crowd)
{
    const char* content = GAME_DATA_DIR;
    TempDirectory folder;
    if (crowd)
    {
        game_test::LinkBuiltContent(content, folder.path, {"LEVEL_ACTORS.TXT"});
        folder.Write("DATA/LEVEL_ACTORS.TXT", CrowdActors(content));
    }
    else
    {
        game_test::LinkBuiltContent(content, folder.path);
    }
    folder.Enter();
    GameProbe run;
    // Sized before play, so that the counted allocations are the game's alone.
    run.frames.reserve(PLAY_FRAMES);
    run.framesWithoutMirrors.reserve(PLAY_FRAMES);
    probe = &run;
    win::test::SetClock(ProbeClock);
    game_test::ResetProgramState();
    run.programStart = Clock::now();
    const int exitCode = game_test::RunProgram();
    win::test::SetClock(nullptr);
    probe = nullptr;

    Report("exit_code", exitCode);
    Report("finished", run.phase == GameProbe::DONE ? 1.0 : 0.0);
    Report("start_to_splash_ms", run.startToSplashMs);
    Report("start_to_title_ms", run.startToTitleMs);
    Report("load_ms", run.loadMs);
    Report("reset_ms", run.resetMs);
    Report("frame_ms", Median(run.frames));
    Report("frame_p95_ms", Percentile(run.frames, 0.95));
    Report("frame_without_mirrors_ms", Median(run.framesWithoutMirrors));
    Report("frame_processor_ms", run.playProcessorMs / PLAY_FRAMES);
    Report("allocations_per_frame", static_cast<double>(run.playAllocations) / PLAY_FRAMES);
    Report("title_mb", run.titleMb);
    Report("playing_mb", run.playingMb);
    Report("peak_mb", PeakMemoryMb());
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// Pictures of the game for a before-and-after comparison of a change to the drawing: frames of the
// intro tour (which the clock alone drives, past the level, its props and every group), each read back
// from the window at the start of the next frame and written as raw RGBA rows, top row first, and as
// PNG. So that two runs draw the same, the content has no music (the equaliser follows the music as
// it plays in real time) and every dynamic object is placed (some are left out by chance otherwise).

constexpr int PICTURE_FRAMES[] = {3, 200, 600, 800, 1000, 1200, 1400, 1800, 2000, 2300};

struct PictureRun
{
    std::string folder;
    win::DWORD now = 1000;
    bool acting = false;
    int playFrames = 0;
    int titleFrames = 0;
    int taken = 0;
};

PictureRun* pictures = nullptr;

void TakePicture(PictureRun& run, const int frame)
{
    const Camera* view = theGame->GetCamera() != nullptr ? theGame->GetCamera()->GetRwCamera() : nullptr;
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    if (view == nullptr || !draw_test::ReadFrameBuffer(view, &pixels, &width, &height))
    {
        return;
    }
    const std::string name = run.folder + "/frame-" + std::to_string(frame);
    std::ofstream raw(name + ".rgba", std::ios::binary);
    raw << width << " " << height << "\n";
    raw.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    draw_test::SaveScreenshot(view, (name + ".png").c_str());
    ++run.taken;
}

win::DWORD PictureClock()
{
    if (pictures == nullptr || !ShellIsInFrame() || pictures->acting)
    {
        return pictures != nullptr ? pictures->now : 0;
    }
    PictureRun& run = *pictures;
    run.acting = true;
    const GameState state = theGame != nullptr ? theGame->state : GAME_STATE_SPLASH;
    if (state == GAME_STATE_SPLASH)
    {
        PressEnter();
    }
    else if (state == GAME_STATE_TITLE && ++run.titleFrames == 2)
    {
        PressEnter();
    }
    else if (state == GAME_STATE_PLAYING)
    {
        ++run.playFrames;
        for (const int frame : PICTURE_FRAMES)
        {
            // The frame before this one has been drawn and shown.
            if (run.playFrames == frame + 1)
            {
                TakePicture(run, frame);
            }
        }
        if (run.playFrames == PICTURE_FRAMES[std::size(PICTURE_FRAMES) - 1] + 2)
        {
            game_test::PressKey(1, false, win::VK_ESCAPE);
        }
    }
    run.now += FRAME_STEP_MS;
    run.acting = false;
    return run.now;
}

// The level's dynamic objects, each one always placed.
std::string EveryObjectPlaced(const std::string& contentDirectory)
{
    std::ifstream objects(contentDirectory + "/DATA/LEVEL_DYNOBJS.TXT");
    std::ostringstream placed;
    std::string type;
    std::string x;
    std::string y;
    std::string z;
    std::string yaw;
    std::string awake;
    std::string always;
    while (objects >> type >> x >> y >> z >> yaw >> awake >> always)
    {
        placed << type << " " << x << " " << y << " " << z << " " << yaw << " " << awake << " 1\n";
    }
    return placed.str();
}

int ProbePictures(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    TempDirectory content;
    game_test::LinkBuiltContent(GAME_DATA_DIR, content.path, {"audio", "LEVEL_DYNOBJS.TXT"});
    content.Write("DATA/LEVEL_DYNOBJS.TXT", EveryObjectPlaced(GAME_DATA_DIR));
    content.Enter();
    PictureRun run;
    run.folder = std::filesystem::absolute(folder).string();
    pictures = &run;
    win::test::SetClock(PictureClock);
    game_test::ResetProgramState();
    game_test::RunProgram();
    win::test::SetClock(nullptr);
    pictures = nullptr;
    std::printf("%d pictures in %s\n", run.taken, run.folder.c_str());
    return run.taken == static_cast<int>(std::size(PICTURE_FRAMES)) ? 0 : 1;
}

bool ReadPicture(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* pixels)
{
    std::ifstream raw(path, std::ios::binary);
    if (!(raw >> *width >> *height) || raw.get() != '\n' || *width <= 0 || *height <= 0)
    {
        return false;
    }
    pixels->resize(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height) * 4);
    raw.read(reinterpret_cast<char*>(pixels->data()), static_cast<std::streamsize>(pixels->size()));
    return static_cast<std::size_t>(raw.gcount()) == pixels->size();
}

// Every picture of the first folder against the one of the same name in the second: how many pixels
// differ at all and by more than a step of 8 in any channel, and the largest difference.
int ComparePictures(const std::string& before, const std::string& after)
{
    int failures = 0;
    for (const int frame : PICTURE_FRAMES)
    {
        const std::string name = "frame-" + std::to_string(frame) + ".rgba";
        int widthA = 0;
        int heightA = 0;
        int widthB = 0;
        int heightB = 0;
        std::vector<std::uint8_t> a;
        std::vector<std::uint8_t> b;
        if (!ReadPicture(before + "/" + name, &widthA, &heightA, &a) ||
            !ReadPicture(after + "/" + name, &widthB, &heightB, &b) || widthA != widthB || heightA != heightB)
        {
            std::printf("%s: missing or of another size\n", name.c_str());
            ++failures;
            continue;
        }
        long differing = 0;
        long clearlyDiffering = 0;
        int largest = 0;
        for (std::size_t pixel = 0; pixel < a.size(); pixel += 4)
        {
            int difference = 0;
            for (std::size_t channel = 0; channel < 3; ++channel)
            {
                difference = std::max(difference, std::abs(a[pixel + channel] - b[pixel + channel]));
            }
            differing += difference > 0 ? 1 : 0;
            clearlyDiffering += difference > 8 ? 1 : 0;
            largest = std::max(largest, difference);
        }
        std::printf("%s: %ld pixels differ, %ld by more than 8, largest difference %d\n", name.c_str(),
                    differing, clearlyDiffering, largest);
        failures += differing > 0 ? 1 : 0;
    }
    return failures == 0 ? 0 : 1;
}

int RunProbe(const std::string& what, const std::vector<std::string>& arguments)
{
    if (what == "bare")
    {
        return ProbeBareFrame();
    }
    if (what == "game" || what == "crowd")
    {
        return ProbeGame(what == "crowd");
    }
    if (what == "pictures" && arguments.size() == 1)
    {
        return ProbePictures(arguments[0]);
    }
    if (what == "compare" && arguments.size() == 2)
    {
        return ComparePictures(arguments[0], arguments[1]);
    }
    std::fprintf(stderr, "usage: --probe=bare|game|crowd, --probe=pictures <folder>, "
                         "--probe=compare <before folder> <after folder>\n");
    return 1;
}

// ---------------------------------------------------------------------------------------------------
// The parent: runs each probe once, in a process of its own with the environment it needs.

using ProbeResult = std::map<std::string, double>;

std::string OwnPath()
{
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// environment: "NAME=value ..." put in front of the probe's command.
const ProbeResult& Probe(const std::string& what, const std::string& environment)
{
    static std::map<std::string, ProbeResult> done;
    const std::string key = what + " " + environment;
    const auto found = done.find(key);
    if (found != done.end())
    {
        return found->second;
    }
    ProbeResult& result = done[key];
    const std::string command = "env ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy " + environment + " '" +
                                OwnPath() + "' --probe=" + what;
    std::FILE* output = popen(command.c_str(), "r");
    if (output == nullptr)
    {
        return result;
    }
    char line[512];
    while (std::fgets(line, sizeof(line), output) != nullptr)
    {
        char name[128] = {};
        double value = 0.0;
        if (std::sscanf(line, "budget %127s %lf", name, &value) == 2)
        {
            result[name] = value;
        }
    }
    pclose(output);
    return result;
}

double Value(const ProbeResult& result, const char* name)
{
    const auto found = result.find(name);
    return found != result.end() ? found->second : 0.0;
}

double ArithmeticReferenceMs()
{
    static const double reference = ArithmeticLoopMs();
    return reference;
}

constexpr const char* HEADLESS = "SDL_VIDEODRIVER=dummy";
constexpr const char* ALL_THREADS = "";
constexpr const char* FOUR_THREADS = "LP_NUM_THREADS=4";

// One figure in milliseconds: the Time column shows it; beside it its aim, its reference and how many
// references it takes.
void ShowFigure(benchmark::State& state, const double figureMs, const double aimMs, const double referenceMs)
{
    for (auto _ : state)
    {
        state.SetIterationTime(figureMs / 1000.0);
    }
    state.counters["aim_ms"] = aimMs;
    state.counters["ref_ms"] = referenceMs;
    state.counters["in_refs"] = referenceMs > 0.0 ? figureMs / referenceMs : 0.0;
    state.counters["within_aim"] = figureMs <= aimMs ? 1.0 : 0.0;
}

bool ProbeFinished(benchmark::State& state, const ProbeResult& result)
{
    if (Value(result, "finished") != 1.0)
    {
        state.SkipWithError(
            "the game did not run through to its end: run in a release build, under xvfb-run");
        return false;
    }
    return true;
}

void BM_ArithmeticReference(benchmark::State& state)
{
    const double reference = ArithmeticReferenceMs();
    ShowFigure(state, reference, reference, reference);
}
BENCHMARK(BM_ArithmeticReference)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BareClearAndSwap(benchmark::State& state, const char* environment)
{
    const ProbeResult& bare = Probe("bare", environment);
    if (Value(bare, "opengl") != 1.0)
    {
        state.SkipWithError("no OpenGL on this display: run under xvfb-run");
        return;
    }
    const double frame = Value(bare, "frame_ms");
    ShowFigure(state, frame, frame, frame);
    state.counters["peak_mb"] = Value(bare, "peak_mb");
}
BENCHMARK_CAPTURE(BM_BareClearAndSwap, all_threads, ALL_THREADS)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareClearAndSwap, four_threads, FOUR_THREADS)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_PlayFrameWithoutDrawing(benchmark::State& state, const char* content, const double aimMs)
{
    const ProbeResult& game = Probe(content, HEADLESS);
    if (!ProbeFinished(state, game))
    {
        return;
    }
    ShowFigure(state, Value(game, "frame_ms"), aimMs, ArithmeticReferenceMs());
    state.counters["p95_ms"] = Value(game, "frame_p95_ms");
    state.counters["allocs_per_frame"] = Value(game, "allocations_per_frame");
}
BENCHMARK_CAPTURE(BM_PlayFrameWithoutDrawing, default_level, "game", 0.5)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayFrameWithoutDrawing, ten_times_the_actors, "crowd", 3.0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_FullFrame(benchmark::State& state, const char* content, const char* environment, const double aimMs)
{
    const ProbeResult& game = Probe(content, environment);
    const ProbeResult& bare = Probe("bare", environment);
    if (!ProbeFinished(state, game))
    {
        return;
    }
    ShowFigure(state, Value(game, "frame_ms"), aimMs, Value(bare, "frame_ms"));
    state.counters["p95_ms"] = Value(game, "frame_p95_ms");
    state.counters["no_mirrors_ms"] = Value(game, "frame_without_mirrors_ms");
    state.counters["processor_ms"] = Value(game, "frame_processor_ms");
    state.counters["allocs_per_frame"] = Value(game, "allocations_per_frame");
}
BENCHMARK_CAPTURE(BM_FullFrame, default_level, "game", ALL_THREADS, 8.3)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullFrame, default_level_four_threads, "game", FOUR_THREADS, 16.7)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullFrame, ten_times_the_actors, "crowd", ALL_THREADS, 16.7)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Start-up, the level load and its reset, timed in the drawing run, where start-up is cold.
void BM_Loading(benchmark::State& state, const char* figure, const double aimMs)
{
    const ProbeResult& game = Probe("game", ALL_THREADS);
    const ProbeResult& bare = Probe("bare", ALL_THREADS);
    if (!ProbeFinished(state, game))
    {
        return;
    }
    ShowFigure(state, Value(game, figure), aimMs, Value(bare, "frame_ms"));
}
BENCHMARK_CAPTURE(BM_Loading, start_to_title, "start_to_title_ms", 500.0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Loading, level_load, "load_ms", 300.0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Loading, level_reset, "reset_ms", 300.0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The drawing game's peak memory above that of the bare OpenGL process, in MB.
void BM_MemoryAboveBareOpenGl(benchmark::State& state)
{
    const ProbeResult& game = Probe("game", ALL_THREADS);
    const ProbeResult& bare = Probe("bare", ALL_THREADS);
    if (!ProbeFinished(state, game))
    {
        return;
    }
    const double above = Value(game, "peak_mb") - Value(bare, "peak_mb");
    for (auto _ : state)
    {
        state.SetIterationTime(0.0);
    }
    state.counters["above_mb"] = above;
    state.counters["aim_mb"] = 40.0;
    state.counters["bare_mb"] = Value(bare, "peak_mb");
    state.counters["game_mb"] = Value(game, "peak_mb");
    state.counters["within_aim"] = above <= 40.0 ? 1.0 : 0.0;
}
BENCHMARK(BM_MemoryAboveBareOpenGl)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const std::string probeFlag = "--probe=";
    if (argc >= 2 && std::strncmp(argv[1], probeFlag.c_str(), probeFlag.size()) == 0)
    {
        return RunProbe(argv[1] + probeFlag.size(), std::vector<std::string>(argv + 2, argv + argc));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
