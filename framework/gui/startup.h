// Start-up of the widget toolkit: runs the media layer's start-up, then registers the toolkit's
// classes and creates GUIManager once.
#pragma once

void GuiStartup();
