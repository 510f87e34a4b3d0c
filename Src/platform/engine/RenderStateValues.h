#pragma once

// The drawing layer's own reads of the render states: the same values as RenderStateGet, without
// entering the trace (every draw reads them).
int RenderStateCurrent(int state);
