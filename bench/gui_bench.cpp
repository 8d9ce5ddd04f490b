// Widget toolkit cost: about 200 widgets (buttons with captions, check boxes, labels, panels with a
// background and text, buttons with tooltips) updated through the real input managers while the
// mouse sweeps over them and clicks now and then, and drawn every update. Prints mean and worst
// milliseconds per update and per drawn frame; needs a display (Xvfb will do).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "framework/base/registry.h"
#include "framework/gui/button.h"
#include "framework/gui/checkbox.h"
#include "framework/gui/guiobject.h"
#include "framework/gui/label.h"
#include "framework/gui/panel.h"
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

    int32_t widgets = 0;
    for (int32_t i = 0; i < 50; ++i, ++widgets) {
        TVec2D pos(float(i % 10) * 32, float(i / 10) * 14), dim(30, 12);
        (new TGUIButton())->Create(&pos, &dim, "Btn");
    }
    for (int32_t i = 0; i < 40; ++i, ++widgets) {
        TVec2D pos(float(i % 10) * 32, 72 + float(i / 10) * 12);
        (new TGUICheckBox())->Create(&pos, nullptr, "cb");
    }
    for (int32_t i = 0; i < 50; ++i, ++widgets) {
        TVec2D pos(float(i % 10) * 32, 120 + float(i / 10) * 8);
        auto* label = (new TGUILabel())->Create(&pos, "Label text");
        label->Resize(30, 8);
    }
    for (int32_t i = 0; i < 20; ++i, widgets += 3) {
        TVec2D pos(float(i % 10) * 32, 160 + float(i / 10) * 20), dim(30, 18), zero(0, 0);
        auto* panel = (new TGUIPanel())->Create(&pos, &dim);
        panel->SetBackground((new TGUIBackgroundBox())->Create(&zero, &dim));
        panel->SetValue("Panel");
    }
    for (int32_t i = 0; i < 20; ++i, ++widgets) {
        TVec2D pos(float(i % 10) * 32, 100 + float(i / 10) * 10), dim(30, 8);
        auto* b = (new TGUIButton())->Create(&pos, &dim, "Tip");
        auto* tip = new TGUITooltipBase();
        tip->Initialize("Title", "Tooltip content", nullptr);
        b->SetTooltip(tip, 1, 1);
    }

    Stats update, draw;
    for (int32_t n = 0; n < kWarmUp + kUpdates; ++n) {
        // The mouse sweeps the window in window pixels; every 15th update clicks.
        int32_t mx = (n * 7) % 640, my = (n * 13) % 400;
        ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseMove, 0, mx, my));
        if (n % 15 == 0) {
            ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseDown, 1, mx, my));
            ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseUp, 1, mx, my));
        }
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
