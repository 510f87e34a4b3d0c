#pragma once

#include "platform/engine/EngineLifecycle.h"

#include <string>
#include <vector>

// Hooks for tests: every life-cycle call is recorded by name, and any one of them can be made to
// fail ("EngineStart", "CharsetOpen", "SkinPluginAttach", ...).
namespace engine_test
{
void Reset();
void FailCall(const std::string& operation);
const std::vector<std::string>& CallLog();
void RecordCall(const std::string& operation);
bool ShouldFail(const std::string& operation);
void SetVideoModes(const std::vector<VideoMode>& modes);
void SetSubSystemCount(int count);
} // namespace engine_test
