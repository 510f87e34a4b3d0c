/*
 * Two switches that tests set and the audio layer consults: a countdown of uploads to refuse, and
 * a gate that parks the streaming thread. The countdown is a lone atomic, while the gate pairs an
 * atomic flag with a mutex and condition variable.
 */
#include "AudioTestHooks.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace audio_test
{

namespace
{

std::atomic<int> failingUploads{0};

// The hold: the game thread sets it, the streaming thread waits at it.
std::atomic<bool> holding{false};
std::mutex holdMutex;
std::condition_variable holdChanged;
bool waitingAtHold = false;

} // namespace

void FailBufferUploads(const int count)
{
    failingUploads = count;
}

bool TakeUploadFailure()
{
    int left = failingUploads.load();
    while (left > 0)
    {
        // A failed exchange reloads left, so racing callers cannot take the same failure twice or
        // push the count below zero.
        if (failingUploads.compare_exchange_weak(left, left - 1))
        {
            return true;
        }
    }
    return false;
}

void HoldDecoding()
{
    holding = true;
}

bool WaitForHeldDecoding()
{
    std::unique_lock<std::mutex> lock(holdMutex);
    return holdChanged.wait_for(lock, std::chrono::seconds(2), [] { return waitingAtHold; });
}

void ReleaseDecoding()
{
    {
        // Changed under the mutex, or the waiter could miss the wake-up between testing the flag
        // and going to sleep.
        std::lock_guard<std::mutex> lock(holdMutex);
        holding = false;
    }
    holdChanged.notify_all();
}

void PassDecodingHold()
{
    if (!holding.load())
    {
        return;
    }
    std::unique_lock<std::mutex> lock(holdMutex);
    waitingAtHold = true;
    holdChanged.notify_all();
    holdChanged.wait(lock, [] { return !holding.load(); });
    waitingAtHold = false;
}

} // namespace audio_test
