// Start-up of the application layer: the foundation's start-up, then each application module's
// own start-up in dependency order.
#pragma once

void AppStartup();
