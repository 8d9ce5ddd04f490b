// Fixtures of the widget tests: an in-memory registry of tiny solid-colour nine-patch sprites under
// the widgets' sprite names, a font with fixed glyph widths, and frames drawn into a real window
// (320 x 200, one window pixel per designed pixel) and read back before the flip.
#pragma once
#include <cstdlib>
#include <string>

#include "framework/base/registry.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/sprite.h"
#include "framework/media/virtualgfx.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/graphics.h"
#include "framework/platform/image.h"
#include "framework/platform/renderer.h"
#include "tests/gui/gui_support.h"

struct Rgb {
    int r, g, b;
};

// A (size + 2)-pixel square sprite of one colour with nine-patch markers: fixed borders of `border`
// pixels on each side and a content inset of `content`; border 0 gives a plain sprite.
inline TSprite* SolidSprite(const String& name, Rgb c, int32_t size = 8, int32_t border = 3, int32_t content = 2) {
    int32_t full = border > 0 ? size + 2 : size;
    TImage* image = TImage::Create(full, full, 1, 0);
    TPixmap* p = image->Lock(0, false, true);
    p->ClearPixels(0);
    int32_t argb = int32_t(0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
    int32_t from = border > 0 ? 1 : 0, to = border > 0 ? size : size - 1;
    for (int32_t y = from; y <= to; ++y)
        for (int32_t x = from; x <= to; ++x) p->WritePixel(x, y, argb);
    if (border > 0) {
        const int32_t marker = int32_t(0xFF000000u);
        for (int32_t i = 1 + border; i <= size - border; ++i) {
            p->WritePixel(i, 0, marker);
            p->WritePixel(0, i, marker);
        }
        for (int32_t i = 1 + content; i <= size - content; ++i) {
            p->WritePixel(i, full - 1, marker);
            p->WritePixel(full - 1, i, marker);
        }
    }
    image->Unlock(0);
    // Test images stay alive: collecting their textures mid-run is not what these tests are about.
    static TList* keep = new TList();
    keep->AddLast(image);
    auto* pack = (new TSpritePack())->Init(image, name + "_pack");
    TRectangle area(0, 0, float(full), float(full));
    auto* s = (new TSprite())->Init(pack, name, &area, nullptr, 0, nullptr, 0);
    pack->AddSprite(s);
    if (border > 0) s->EnableNinePatch();
    return s;
}

inline void RegisterSprite(const String& name, Rgb c, int32_t size = 8, int32_t border = 3, int32_t content = 2) {
    GetRegistry()->Set(name, SolidSprite(name, c, size, border, content));
}

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kGrey{128, 128, 128}, kMagenta{255, 0, 255},
    kWhite{255, 255, 255}, kYellow{255, 255, 0}, kCyan{0, 255, 255}, kBlack{0, 0, 0};

// Widget tests: the sprite registry emptied and filled with the default sprite only (each test adds
// what it needs), and a monospaced font with fixed glyph widths as the manager's default font.
class WidgetTest : public GuiTest {
protected:
    static inline TBitmapFont* font = nullptr;
    // The start-up's default sprite, put back after every test.
    static inline Object* savedDefaultSprite = nullptr;
    static inline bool savedDefault = false;

    void SetUp() override {
        GuiTest::SetUp();
        GetRegistry()->Init();
        RegisterSprite("defaultsprite", kMagenta);
        if (!savedDefault) savedDefaultSprite = GetRegistry()->GetDefault("sprite");
        savedDefault = true;
        GetRegistry()->SetDefault("sprite", GetRegistry()->Get("defaultsprite"));
        if (!font) {
            // Through the font manager: text drawing finds its font there by name, size and style.
            font = GetBitmapFontManager()->Add("guitest", String(OSTRAVEL_TEST_DATA) + "/fonts/DejaVuSansMono-subset.ttf",
                                               10, 0, 1, 6);
        }
        GUIManager->SetDefaultFont(font);
    }
    void TearDown() override {
        GetRegistry()->Init();
        GetRegistry()->SetDefault("sprite", savedDefaultSprite);
        GuiTest::TearDown();
    }
};

// Drawing tests: one window for the suite; each frame is cleared, drawn and grabbed before the flip.
class FrameTest : public WidgetTest {
protected:
    static inline TGraphicsManagerNG* graphics = nullptr;
    TPixmap* frame = nullptr;

    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        TGraphicsManager::_instance = graphics = new TGraphicsManagerNG();
        graphics->SetDesignedResolution(320, 200);
        graphics->SetResolution(320, 200);
        graphics->SetHertz(0);
        graphics->InitGraphics();
        IgnoreDisplayInput();
    }
    static void TearDownTestSuite() {
        if (graphics) CloseGraphics();
        TGraphicsManager::_g = nullptr;
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        WidgetTest::SetUp();
    }
    // Clears to the colour, runs draw (the manager's Draw by default) and grabs the frame.
    void DrawFrame(Rgb clear = kBlack, const std::function<void()>& draw = nullptr) {
        GetDrawState().SetClsColor(clear.r, clear.g, clear.b);
        GetDrawState().SetColor(255, 255, 255);
        GetDrawState().SetAlpha(1);
        GetDrawState().SetBlend(TBlendMode::Alpha);
        graphics->Cls();
        if (draw) draw();
        else GUIManager->Draw("", -1000, -1000, 3);
        frame = VirtualGrabPixmap(0, 0, 320, 200);
        graphics->Flip(0);
    }
    Rgb Pixel(int32_t x, int32_t y) const {
        uint32_t v = uint32_t(frame->ReadPixel(x, y));  // 0xAARRGGBB
        return {int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)};
    }
    // Whether the pixel is the colour within 1 per channel; on failure the frame goes to a PNG.
    ::testing::AssertionResult PixelIs(int32_t x, int32_t y, Rgb want) {
        Rgb got = Pixel(x, y);
        if (std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && std::abs(got.b - want.b) <= 1)
            return ::testing::AssertionSuccess();
        SaveFrame();
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got.r << "," << got.g << ","
                                             << got.b << ", wanted " << want.r << "," << want.g << "," << want.b;
    }
    // Every pixel of the box is the colour.
    ::testing::AssertionResult BoxIs(int32_t x, int32_t y, int32_t w, int32_t h, Rgb want) {
        for (int32_t yy = y; yy < y + h; ++yy)
            for (int32_t xx = x; xx < x + w; ++xx) {
                auto r = PixelIs(xx, yy, want);
                if (!r) return r;
            }
        return ::testing::AssertionSuccess();
    }
    void SaveFrame() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".png";
        frame->SavePNG(String(name));
    }
};
