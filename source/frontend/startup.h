// Start-up of the game's front end: runs the start-ups of the simulation, the application framework
// and the media layer, then each front-end module's own start-up in dependency order.
#pragma once

void FrontendStartup();
