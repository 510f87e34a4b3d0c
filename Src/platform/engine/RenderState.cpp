/*
 * Holds the current render states in one file-wide struct and notes sets and RenderStateGet calls
 * in the draw trace. A set asks draw_test whether it should fail, checks the state and value,
 * stores what passes, and records the outcome either way. The drawing layer reads through
 * RenderStateCurrent, which shares the stored values but leaves no trace entry. The one copy has
 * no lock, so calls have to come from one thread at a time.
 */
#include "RenderState.h"

#include "DrawTrace.h"
#include "RenderStateValues.h"

namespace
{

struct RenderStates
{
    Raster* textureRaster = nullptr;
    int zTest = 1;
    int zWrite = 1;
    int sourceBlend = BLEND_SOURCE_ALPHA;
    int destinationBlend = BLEND_INVERSE_SOURCE_ALPHA;
};

RenderStates states;

// The blend values run without gaps from 1 to 11, so a range check covers them; 0 and 12 are
// refused.
bool IsBlendFunction(const int value)
{
    return value >= BLEND_ZERO && value <= BLEND_SOURCE_ALPHA_SATURATED;
}

void RecordSet(const int state, const int value, const Raster* raster, const bool succeeded)
{
    DrawEvent event;
    event.operation = DRAW_RENDER_STATE_SET;
    event.state = state;
    event.value = value;
    event.raster = raster;
    event.succeeded = succeeded;
    draw_test::Record(event);
}

} // namespace

bool RenderStateSet(const int state, const int value)
{
    bool accepted = !draw_test::ShouldFail(DRAW_RENDER_STATE_SET);
    if (accepted)
    {
        switch (state)
        {
            case RENDERSTATE_Z_TEST:
                states.zTest = value != 0 ? 1 : 0;
                break;
            case RENDERSTATE_Z_WRITE:
                states.zWrite = value != 0 ? 1 : 0;
                break;
            case RENDERSTATE_SOURCE_BLEND:
                accepted = IsBlendFunction(value);
                // A refused blend writes the old value back, leaving the state as it was.
                states.sourceBlend = accepted ? value : states.sourceBlend;
                break;
            case RENDERSTATE_DESTINATION_BLEND:
                accepted = IsBlendFunction(value);
                states.destinationBlend = accepted ? value : states.destinationBlend;
                break;
            case RENDERSTATE_TEXTURE_RASTER:
                // Only "no texture" comes as a number.
                accepted = value == 0;
                states.textureRaster = accepted ? nullptr : states.textureRaster;
                break;
            default:
                accepted = false;
                break;
        }
    }
    RecordSet(state, value, nullptr, accepted);
    return accepted;
}

bool RenderStateSet(const int state, Raster* raster)
{
    // The state is tested first, so a wrong state doesn't reach ShouldFail here, while the integer
    // overload asks before it looks at the state.
    const bool accepted =
        state == RENDERSTATE_TEXTURE_RASTER && !draw_test::ShouldFail(DRAW_RENDER_STATE_SET);
    if (accepted)
    {
        states.textureRaster = raster;
    }
    // The trace gets value 0; the raster goes in its own field, even when the set was refused.
    RecordSet(state, 0, raster, accepted);
    return accepted;
}

int RenderStateCurrent(const int state)
{
    switch (state)
    {
        case RENDERSTATE_Z_TEST:
            return states.zTest;
        case RENDERSTATE_Z_WRITE:
            return states.zWrite;
        case RENDERSTATE_SOURCE_BLEND:
            return states.sourceBlend;
        case RENDERSTATE_DESTINATION_BLEND:
            return states.destinationBlend;
        default:
            return 0;
    }
}

int RenderStateGet(const int state)
{
    const int value = RenderStateCurrent(state);
    DrawEvent event;
    event.operation = DRAW_RENDER_STATE_GET;
    event.state = state;
    event.value = value;
    event.succeeded = true;
    draw_test::Record(event);
    return value;
}

Raster* RenderStateGetTextureRaster()
{
    return states.textureRaster;
}

void RenderStateReset()
{
    // Takes the starting values from the struct's own initializers, and isn't traced.
    states = RenderStates{};
}
