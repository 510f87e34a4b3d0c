#pragma once

// The direction a mirror's plane faces; it fixes the mirror camera's orientation.
enum MirrorAxis
{
    MIRROR_AXIS_Z = 0,
    // A floor: the puddle.
    MIRROR_AXIS_Y = 1,
    // A wall facing x: the two wall mirrors.
    MIRROR_AXIS_X = 2
};
