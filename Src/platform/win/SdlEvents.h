#pragma once

namespace win
{

// Turns every SDL event waiting into the messages Windows would post, and queues them.
void PumpSdl();

} // namespace win
