// Start-up of the foundation layer: runs the run-time layer's start-up, then each foundation
// module's own start-up in dependency order.
#pragma once

void BaseStartup();
