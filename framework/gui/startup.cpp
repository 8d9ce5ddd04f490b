/*
 * Single entry point for the widget toolkit's start-up: media start-up runs first, then each
 * widget's start-up in a fixed order. The whole sequence sits behind a flag so it is meant to run
 * once.
 */
#include "framework/gui/startup.h"

#include "framework/gui/arrowbutton.h"
#include "framework/gui/button.h"
#include "framework/gui/checkbox.h"
#include "framework/gui/dropdown.h"
#include "framework/gui/guiobject.h"
#include "framework/gui/input.h"
#include "framework/gui/label.h"
#include "framework/gui/listbase.h"
#include "framework/gui/selectlist.h"
#include "framework/gui/panel.h"
#include "framework/gui/scrollablepanel.h"
#include "framework/gui/scroller.h"
#include "framework/gui/slider.h"
#include "framework/gui/tooltip.h"
#include "framework/media/startup.h"
#include "framework/platform/startup.h"

void GuiStartup() {
    // Static, so the flag keeps its value across calls and RunOnce sees the same flag each time.
    static bool done = false;
    RunOnce(done, [] {
        // Media start-up comes before any widget start-up, and the general GUI object start-up
        // comes before the specific widgets.
        MediaStartup();
        GUIObjectStartup();
        TooltipStartup();
        LabelStartup();
        ButtonStartup();
        CheckBoxStartup();
        PanelStartup();
        SliderStartup();
        ArrowButtonStartup();
        ScrollerStartup();
        ScrollablePanelStartup();
        ListBaseStartup();
        SelectListStartup();
        InputStartup();
        DropDownStartup();
    });
}
