/*
 * Keeps one program-wide copy of the game's hooks; AreReportsLive tests isGameRunning for null
 * first, so with none installed it answers false.
 */
#include "physics/ReportHooks.h"

namespace
{

ReportHooks installedHooks;

} // namespace

void SetReportHooks(const ReportHooks& hooks)
{
    installedHooks = hooks;
}

void ClearReportHooks()
{
    installedHooks = ReportHooks();
}

const ReportHooks& GetReportHooks()
{
    return installedHooks;
}

bool AreReportsLive()
{
    return installedHooks.isGameRunning != nullptr && installedHooks.isGameRunning();
}
