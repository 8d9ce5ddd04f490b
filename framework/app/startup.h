// Start-up of the application layer: the media layer's start-up, then each application module's
// own start-up in dependency order.
#pragma once

void AppStartup();
