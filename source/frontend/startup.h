// Start-up of the game's front end: runs the start-ups of the simulation and the application framework, then each front-end module's
// own start-up in dependency order.
#pragma once

void FrontendStartup();
