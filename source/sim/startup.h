// Start-up of the match simulation: runs the foundation's start-up, then each simulation
// module's own start-up in dependency order.
#pragma once

void SimStartup();
