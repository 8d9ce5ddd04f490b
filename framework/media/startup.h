// Start-up of the graphics, input and audio layer: runs the foundation's start-up, then each media
// module's own start-up in dependency order.
#pragma once

void MediaStartup();
