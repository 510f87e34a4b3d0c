#pragma once

// Makes the collision reports live: sounds through the game's sound manager, pushes and knock-backs
// on its physical objects, the trolley mission in its fields, all through theGame, so that the
// reports do nothing while there is no game.
void InstallGameReportHooks();
