#pragma once

#include "platform/engine/EngineTypes.h"
#include "platform/engine/Raster.h"

// The raster charset: a font raster of fixed cells, one per printable ASCII character from ' ' on,
// in rows of CHARSET_COLUMNS. It is a plain raster, so the game destroys it with RasterDestroy (before
// CharsetClose at engine stop). The game prints no text with it; each glyph is an outlined cell in
// the foreground colour, enough to show where text would go.
using Charset = Raster;

constexpr int CHARSET_GLYPH_WIDTH = 8;
constexpr int CHARSET_GLYPH_HEIGHT = 8;
constexpr int CHARSET_FIRST_CHARACTER = 32;
constexpr int CHARSET_GLYPH_COUNT = 96;
constexpr int CHARSET_COLUMNS = 16;

struct CharsetDesc
{
    int glyphWidth = 0;
    int glyphHeight = 0;
    int glyphCount = 0;
    int columns = 0;
    int rows = 0;
};

// The charset's text buffer, opened once at engine start.
bool CharsetOpen();
void CharsetClose();
bool CharsetIsOpen();

// Null when the charset buffer is not open or a colour is missing.
Charset* CharsetCreate(const RGBA* foreground, const RGBA* background);
bool CharsetGetDesc(const Charset* charset, CharsetDesc* desc);
