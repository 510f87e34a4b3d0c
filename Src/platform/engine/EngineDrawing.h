#pragma once

// Drawing: cameras in update, world, clump and atomic rendering, 2D immediate mode and render states.
