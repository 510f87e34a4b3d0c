#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace game_test
{

// A script that plays the running program one frame at a time, on a thread of its own in lock step
// with the game's: at each frame the game's thread hands the turn over and waits, the script looks at
// the game and sets the frame's input, and hands the turn back by waiting for the next frame. So a
// session reads from start to end as a player meets it, and the game never runs while the script does.
class LockStep
{
public:
    LockStep() = default;
    ~LockStep() { Finish(); }
    LockStep(const LockStep&) = delete;
    LockStep& operator=(const LockStep&) = delete;

    // The script's first statement runs at the first frame.
    void Start(std::function<void()> script)
    {
        thread = std::thread(
            [this, script]()
            {
                if (AwaitFirstFrame())
                {
                    script();
                }
                const std::lock_guard<std::mutex> lock(mutex);
                scriptEnded = true;
                scriptsTurn = false;
                turn.notify_all();
            });
    }

    // The game's side, at a frame: returns once the script has taken its turn, at once when it has
    // ended.
    void RunTurn()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (scriptEnded || !thread.joinable())
        {
            return;
        }
        scriptsTurn = true;
        turn.notify_all();
        turn.wait(lock, [this]() { return !scriptsTurn; });
    }

    // The script's side: ends its turn and waits for the next frame; false once the program has
    // ended, and from then on at once.
    bool AwaitFrame()
    {
        std::unique_lock<std::mutex> lock(mutex);
        scriptsTurn = false;
        turn.notify_all();
        turn.wait(lock, [this]() { return scriptsTurn || programEnded; });
        return !programEnded;
    }

    bool HasScriptEnded()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return scriptEnded;
    }

    // The game's side, once the program has ended: a script still waiting sees the end, and its
    // thread is joined.
    void Finish()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            programEnded = true;
            turn.notify_all();
        }
        if (thread.joinable())
        {
            thread.join();
        }
    }

private:
    bool AwaitFirstFrame()
    {
        std::unique_lock<std::mutex> lock(mutex);
        turn.wait(lock, [this]() { return scriptsTurn || programEnded; });
        return !programEnded;
    }

    std::mutex mutex;
    std::condition_variable turn;
    bool scriptsTurn = false;
    bool scriptEnded = false;
    bool programEnded = false;
    std::thread thread;
};

} // namespace game_test
