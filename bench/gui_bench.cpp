// Widget toolkit cost: about 200 widgets (buttons with captions, check boxes, labels, panels with a
// background and text, buttons with tooltips, text inputs, sliders, select lists that scroll and
// drop-downs with their pop-up lists) updated through the real input managers while the mouse
// sweeps over them, clicks now and then and turns the wheel, and drawn every update. Every widget
// object counts, also the parts of the composite ones (a list's panel, scrollers, their arrow
// buttons and handles). Prints mean and worst milliseconds per update and per drawn frame; needs a
// display (Xvfb will do).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "framework/base/registry.h"
#include "framework/gui/button.h"
#include "framework/gui/checkbox.h"
#include "framework/gui/dropdown.h"
#include "framework/gui/guiobject.h"
#include "framework/gui/label.h"
#include "framework/gui/panel.h"
#include "framework/gui/selectlist.h"
#include "framework/gui/slider.h"
#include "framework/gui/startup.h"
#include "framework/gui/tooltip.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/graphics.h"
#include "framework/platform/input.h"

namespace {

constexpr int32_t kUpdates = 300, kWarmUp = 10;

// A solid nine-patch sprite of (size + 2) pixels with 3-pixel borders, registered under its name.
void RegisterSolid(const String& name, uint32_t rgb, int32_t size = 10) {
    int32_t full = size + 2;
    TImage* image = TImage::Create(full, full, 1, 0);
    TPixmap* p = image->Lock(0, false, true);
    p->ClearPixels(0);
    for (int32_t y = 1; y <= size; ++y)
        for (int32_t x = 1; x <= size; ++x) p->WritePixel(x, y, int32_t(0xFF000000u | rgb));
    for (int32_t i = 4; i <= size - 3; ++i) {
        p->WritePixel(i, 0, int32_t(0xFF000000u));
        p->WritePixel(0, i, int32_t(0xFF000000u));
        p->WritePixel(i, full - 1, int32_t(0xFF000000u));
        p->WritePixel(full - 1, i, int32_t(0xFF000000u));
    }
    image->Unlock(0);
    auto* pack = (new TSpritePack())->Init(image, name + "_pack");
    TRectangle area(0, 0, float(full), float(full));
    auto* s = (new TSprite())->Init(pack, name, &area, nullptr, 0, nullptr, 0);
    pack->AddSprite(s);
    s->EnableNinePatch();
    GetRegistry()->Set(name, s);
}

struct Stats {
    std::vector<double> ms;
    double Mean() const {
        double sum = 0;
        for (double v : ms) sum += v;
        return ms.empty() ? 0 : sum / double(ms.size());
    }
    double Worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

template <class F> double Time(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

}  // namespace

int main() {
    GuiStartup();
    TGraphicsManagerNG* g = GetGraphicsManagerNG();
    g->SetDesignedResolution(320, 200);
    g->SetResolution(640, 400);
    g->SetHertz(0);
    try {
        g->InitGraphics();
    } catch (Object*) {
        std::fprintf(stderr, "gui_bench: no window could be opened (is there a display?)\n");
        return 1;
    }
    GUIManager->SetDefaultFont(
        GetBitmapFontManager()->Add("bench", String(OSTRAVEL_DATA) + "/fonts/DejaVuSansMono-subset.ttf", 10, 0));
    RegisterSolid("gfx_gui_button.default", 0xC80000);
    RegisterSolid("gfx_gui_button.default.hover", 0x00C800);
    RegisterSolid("gfx_gui_button.round", 0xC8C8C8);
    RegisterSolid("gfx_gui_icon_check", 0x0000C8, 4);
    RegisterSolid("gfx_gui_panel", 0x646464);
    RegisterSolid("gfx_gui_tooltip.bg", 0xFFFFC8);

    RegisterSolid("gfx_gui_button.rounded", 0xC8C8C8);
    RegisterSolid("gfx_gui_icon_arrowUp", 0x000000, 4);
    RegisterSolid("gfx_gui_icon_arrowDown", 0x000000, 4);
    RegisterSolid("gfx_gui_icon_arrowLeft", 0x000000, 4);
    RegisterSolid("gfx_gui_icon_arrowRight", 0x000000, 4);
    RegisterSolid("gfx_gui_input.default", 0xFFFFFF);
    RegisterSolid("gfx_gui_slider.gauge", 0x404040);
    RegisterSolid("gfx_gui_slider.gauge.filled", 0x00C8C8);
    RegisterSolid("gfx_gui_slider.handle", 0xC8C800);
    // Fields in a 320 x 200 layout are lower than the toolkit's default minimum.
    TGUIinput::minDimension = new TVec2D(18, 12);

    // Left part, six widgets of 32 pixels per row.
    int32_t widgets = 0;
    auto left = [](int32_t i, float top, float rowHeight) {
        return TVec2D(float(i % 6) * 32, top + float(i / 6) * rowHeight);
    };
    for (int32_t i = 0; i < 24; ++i, ++widgets) {
        TVec2D pos = left(i, 0, 14), dim(30, 12);
        (new TGUIButton())->Create(&pos, &dim, "Btn");
    }
    for (int32_t i = 0; i < 18; ++i, ++widgets) {
        TVec2D pos = left(i, 56, 12);
        (new TGUICheckBox())->Create(&pos, nullptr, "cb");
    }
    for (int32_t i = 0; i < 18; ++i, ++widgets) {
        TVec2D pos = left(i, 92, 8);
        auto* label = (new TGUILabel())->Create(&pos, "Label text");
        label->Resize(30, 8);
    }
    for (int32_t i = 0; i < 6; ++i, widgets += 3) {
        TVec2D pos = left(i, 116, 20), dim(30, 18), zero(0, 0);
        auto* panel = (new TGUIPanel())->Create(&pos, &dim);
        panel->SetBackground((new TGUIBackgroundBox())->Create(&zero, &dim));
        panel->SetValue("Panel");
    }
    for (int32_t i = 0; i < 6; ++i, ++widgets) {
        TVec2D pos = left(i, 136, 10), dim(30, 8);
        auto* b = (new TGUIButton())->Create(&pos, &dim, "Tip");
        auto* tip = new TGUITooltipBase();
        tip->Initialize("Title", "Tooltip content", nullptr);
        b->SetTooltip(tip, 1, 1);
    }
    // Text inputs and sliders, three of 64 pixels per row.
    for (int32_t i = 0; i < 6; ++i, ++widgets) {
        TVec2D pos(float(i % 3) * 64, 148 + float(i / 3) * 14), dim(60, 12);
        (new TGUIinput())->Create(&pos, &dim, "Input", 32);
    }
    for (int32_t i = 0; i < 9; ++i, ++widgets) {
        TVec2D pos(float(i % 3) * 64, 176 + float(i / 3) * 8), dim(60, 8);
        auto* slider = new TGUISlider();
        slider->SetValueRange(0, 100);
        slider->Create(&pos, &dim, String::FromInt(i * 12));
    }

    // Right part: two select lists with more entries than they show (their vertical scrollers
    // appear), three drop-downs whose lists open below them, and a column of sliders and inputs.
    // A list is itself, its entries panel and two scrollers of an arrow button at each end and a
    // slider handle: ten widgets before its entries.
    constexpr int32_t kListParts = 10;
    for (int32_t l = 0; l < 2; ++l) {
        TVec2D pos(196 + float(l) * 62, 0), dim(60, 84);
        auto* list = (new TGUISelectList())->Create(&pos, &dim);
        widgets += kListParts;
        for (int32_t i = 0; i < 10; ++i, ++widgets) {
            TVec2D size(60, 12);
            list->AddItem((new TGUISelectListItem())->Create(nullptr, &size, "Entry " + String::FromInt(i)));
        }
    }
    for (int32_t d = 0; d < 3; ++d) {
        TVec2D pos(196, 88 + float(d) * 14), dim(120, 12);
        auto* dropDown = new TGUIDropDown();
        dropDown->listHeight = 48;
        dropDown->Create(&pos, &dim, "", 32);
        widgets += 1 + kListParts + 1;  // the field, its list and the list's background box
        for (int32_t i = 0; i < 5; ++i, ++widgets) {
            TVec2D size(120, 12);
            dropDown->AddItem((new TGUIDropDownItem())->Create(nullptr, &size, "Choice " + String::FromInt(i)));
        }
        dropDown->SetSelectedEntryByPos(0);
    }
    for (int32_t i = 0; i < 4; ++i, widgets += 2) {
        TVec2D sliderPos(196, 132 + float(i) * 16), sliderDim(60, 12);
        auto* slider = new TGUISlider();
        slider->SetValueRange(0, 10);
        slider->steps = 10;
        slider->Create(&sliderPos, &sliderDim, String::FromInt(i * 3));
        TVec2D inputPos(258, 132 + float(i) * 16), inputDim(60, 12);
        (new TGUIinput())->Create(&inputPos, &inputDim, "Field " + String::FromInt(i), 32);
    }

    Stats update, draw;
    for (int32_t n = 0; n < kWarmUp + kUpdates; ++n) {
        // The mouse sweeps the window in window pixels; every 7th update clicks, every 10th
        // turns the wheel, two steps down and then two up.
        int32_t mx = (n * 7) % 640, my = (n * 13) % 400;
        ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseMove, 0, mx, my));
        if (n % 7 == 0) {
            ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseDown, 1, mx, my));
            ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseUp, 1, mx, my));
        }
        if (n % 10 == 5) ApplyInputEvent(TInputEvent::Of(TInputEvent::Wheel, n % 40 < 20 ? -2 : 2));
        double u = Time([] {
            MOUSEMANAGER->Update();
            KEYMANAGER->Update();
            GUIManager->StartUpdates();
            GUIManager->Update("", -1000, -1000, 3);
            GUIManager->EndUpdates();
        });
        std::vector<uint8_t> pixel;
        double d = Time([&] {
            g->Cls();
            GUIManager->Draw("", -1000, -1000, 3);
            ReadFramePixels(0, 0, 1, 1, pixel);  // waits until the frame is drawn
        });
        g->Flip(0);
        if (n >= kWarmUp) {
            update.ms.push_back(u);
            draw.ms.push_back(d);
        }
    }
    std::printf("gui_bench: %d widgets, %d updates, 320 x 200 designed in a 640 x 400 window\n", widgets, kUpdates);
    std::printf("  update: mean %8.3f ms, worst %8.3f ms\n", update.Mean(), update.Worst());
    std::printf("  draw:   mean %8.3f ms, worst %8.3f ms\n", draw.Mean(), draw.Worst());
    CloseGraphics();
    return 0;
}
