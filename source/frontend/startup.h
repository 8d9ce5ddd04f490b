// Start-up of the game's front end: runs the foundation's start-up, then each front-end module's
// own start-up in dependency order.
#pragma once

void FrontendStartup();
