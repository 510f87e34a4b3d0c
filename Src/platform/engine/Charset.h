#pragma once

// The raster charset's text buffer, opened once at engine start.
bool CharsetOpen();
void CharsetClose();
bool CharsetIsOpen();
