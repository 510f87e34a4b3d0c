#pragma once

// The caption flags of the game camera, one per card of the intro tour. Value 6 names no card: its
// flag is never set.
enum TourCaption
{
    CAPTION_BUILDERS = 0,
    CAPTION_MIMES = 1,
    CAPTION_GRANNIES = 2,
    CAPTION_FATMEN = 3,
    CAPTION_BUSKERS = 4,
    CAPTION_JOGGERS = 5,
    CAPTION_SILENCERS = 7,
    CAPTION_TROLLEY_HINT = 8,
    CAPTION_RACE_HINT = 9,
    CAPTION_CLEF = 10,
    CAPTION_COUNT = 11
};
