/*
 * Keeps one process-wide list of operation names that grows only while tracing; stopping leaves it
 * readable, and starting again empties it.
 */
#include "platform/physics/PhysicsTestHooks.h"

namespace physics_test
{

namespace
{

bool tracing = false;
std::vector<std::string> trace;

} // namespace

void StartReleaseTrace()
{
    trace.clear();
    tracing = true;
}

void StopReleaseTrace()
{
    tracing = false;
}

const std::vector<std::string>& ReleaseTrace()
{
    return trace;
}

void RecordRelease(const char* operation)
{
    if (tracing)
    {
        trace.emplace_back(operation);
    }
}

} // namespace physics_test
