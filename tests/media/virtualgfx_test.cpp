// The virtual resolution: the letterbox and pillarbox mapping of a designed size into windows of any
// size, the mouse and read-back in designed coordinates, and the order checks. The mapping maths runs
// without a window; the read-back checks draw into real windows and skip without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/media/graphicsmanager.h"
#include "framework/media/virtualgfx.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/graphics.h"
#include "framework/platform/input.h"
#include "framework/platform/renderer.h"
#include "tests/collector_root_support.h"

namespace {

std::string boxes;
void RecordBox(const String&, const String& text, bool serious) {
    boxes += text.ToUTF8() + (serious ? " [serious]\n" : "\n");
}

int32_t mouseX = 0, mouseY = 0;
void FakeMouse(int32_t& x, int32_t& y) {
    x = mouseX;
    y = mouseY;
}

// Saves and restores the class globals the tests change; message boxes are recorded.
class VirtualGraphics : public RootedFixture {
protected:
    TVirtualGfx* savedInstance = nullptr;
    int32_t savedInit = 0, savedW = 0, savedH = 0;
    void SetUp() override {
        savedInstance = TVirtualGfx::instance;
        savedInit = TVirtualGfx::DTInitComplete;
        savedW = TVirtualGfx::DTW;
        savedH = TVirtualGfx::DTH;
        boxes.clear();
        SetMessageBoxHandler(RecordBox);
        SetWindowMouseSource(FakeMouse);
        GetDrawState() = TDrawState{};
    }
    void TearDown() override {
        CloseGraphics();
        SetMessageBoxHandler(nullptr);
        SetWindowMouseSource(nullptr);
        GetDrawState() = TDrawState{};
        TVirtualGfx::instance = savedInstance;
        TVirtualGfx::DTInitComplete = savedInit;
        TVirtualGfx::DTW = savedW;
        TVirtualGfx::DTH = savedH;
    }
};

TEST_F(VirtualGraphics, MapsTheDesignIntoWindowsOfEveryShape) {
    struct Case {
        int32_t gw, gh;
        float scale;
        int32_t effectiveW, effectiveH, xoff, yoff;
    };
    const Case cases[] = {
        {640, 400, 2.0f, 320, 200, 0, 0},      // the designed aspect: no bars
        {320, 200, 1.0f, 320, 200, 0, 0},
        {1920, 1080, 5.4f, 355, 200, 18, 0},   // wider: bars left and right
        {960, 400, 2.0f, 480, 200, 80, 0},
        {1280, 1024, 4.0f, 320, 256, 0, 28},   // taller: bars above and below
        {800, 600, 2.5f, 320, 239, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gw) + " x " + std::to_string(c.gh));
        auto* v = (new TVirtualGfx())->Create(320, 200);
        v->ComputeMapping(c.gw, c.gh);
        EXPECT_FLOAT_EQ(v->vscale, c.scale);
        EXPECT_EQ(v->effectiveVWidth, c.effectiveW);
        EXPECT_EQ(v->effectiveVHeight, c.effectiveH);
        EXPECT_EQ(v->vxoff, c.xoff);
        EXPECT_EQ(v->vyoff, c.yoff);
    }
}

TEST_F(VirtualGraphics, ASecondMappingStartsFromScratch) {
    auto* v = (new TVirtualGfx())->Create(320, 200);
    v->ComputeMapping(1280, 1024);
    v->ComputeMapping(1920, 1080);
    EXPECT_EQ(v->vyoff, 0);
    EXPECT_EQ(v->vxoff, 18);
    EXPECT_EQ(v->effectiveVHeight, 200);
}

TEST_F(VirtualGraphics, AnEmptyWindowOrDesignGivesZeroesNotGarbage) {
    auto* v = (new TVirtualGfx())->Create(320, 200);
    v->ComputeMapping(0, 0);
    EXPECT_EQ(v->effectiveVHeight, 0);
    EXPECT_EQ(v->vyoff, 0);
    auto* empty = (new TVirtualGfx())->Create(0, 0);
    empty->ComputeMapping(640, 400);
    EXPECT_EQ(empty->vxoff, 0);
    EXPECT_EQ(empty->effectiveVWidth, 0);
}

TEST_F(VirtualGraphics, BeforeAnyMappingTheDesignIs800By600) {
    TVirtualGfx::instance = nullptr;
    EXPECT_EQ(VirtualWidth(), 800);
    EXPECT_EQ(VirtualHeight(), 600);
    EXPECT_EQ(TVirtualGfx::getInstance(), TVirtualGfx::instance);
}

TEST_F(VirtualGraphics, MouseIsKeptInsideTheDesignedArea) {
    // Without a window the drawing layer works in window pixels.
    auto* v = (new TVirtualGfx())->Create(320, 200);
    v->vxoff = 18;
    v->vyoff = 10;
    struct Case {
        int32_t x, y;
        float vx, vy;
    };
    const Case cases[] = {{5, 4, 0, 0}, {100, 60, 82, 50}, {400, 300, 319, 199}, {-20, -20, 0, 0}};
    for (const Case& c : cases) {
        mouseX = c.x;
        mouseY = c.y;
        EXPECT_FLOAT_EQ(VMouseX(), c.vx) << "mouse x " << c.x;
        EXPECT_FLOAT_EQ(VMouseY(), c.vy) << "mouse y " << c.y;
    }
}

TEST_F(VirtualGraphics, WithoutASourceTheMouseComesFromThePolledInput) {
    auto* v = (new TVirtualGfx())->Create(320, 200);
    v->vxoff = 18;
    SetWindowMouseSource(nullptr);
    ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseMove, 0, 100, 60));
    EXPECT_FLOAT_EQ(VMouseX(), 82);
    EXPECT_FLOAT_EQ(VMouseY(), 60);
    ResetInput();
}

TEST_F(VirtualGraphics, DesignedRectanglesMapToTheWindowPixelsThatShowThem) {
    struct Case {
        int32_t gw, gh;
        int32_t x, y, w, h;
        int32_t wx, wy, ww, wh;
    };
    const Case cases[] = {
        // Without bars every value is scaled and truncated.
        {640, 400, 10, 20, 30, 40, 20, 40, 60, 80},
        {480, 300, 1, 1, 3, 3, 1, 1, 4, 4},
        {800, 500, 3, 5, 7, 9, 7, 12, 17, 22},
        {1366, 854, 0, 0, 320, 200, 0, 0, 1366, 854},
        // With bars the grab keeps to the pixels the picture covers: 320 x 239 virtual pixels over 600
        // rows put the designed area's top edge at 50.2 and its bottom edge at 552.3.
        {800, 600, 0, 0, 320, 200, 0, 50, 800, 502},
    };
    for (const Case& c : cases) {
        auto* v = (new TVirtualGfx())->Create(320, 200);
        v->ComputeMapping(c.gw, c.gh);
        int32_t x, y, w, h;
        v->DesignedToWindow(c.x, c.y, c.w, c.h, c.gw, c.gh, x, y, w, h);
        EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{c.wx, c.wy, c.ww, c.wh}))
            << c.gw << " x " << c.gh << ": " << c.x << ", " << c.y << ", " << c.w << ", " << c.h;
    }
}

TEST_F(VirtualGraphics, CallsOutOfOrderAreReportedAndCarryOn) {
    TVirtualGfx::DTInitComplete = 0;
    SetVirtualGraphics(320, 200, 0);
    EXPECT_EQ(boxes, "Programmer error! Call InitVirtualGraphics before Graphics! [serious]\n");
    EXPECT_EQ(VirtualWidth(), 320);

    boxes.clear();
    TVirtualGfx::DTInitComplete = 1;
    SetVirtualGraphics(300, 100, 0);
    EXPECT_EQ(boxes, "Programmer error! Must call Graphics before SetVirtualGraphics [serious]\n");
    EXPECT_EQ(VirtualHeight(), 100);
}

// Real windows: the designed picture letterboxed into the window, read back before the flip.
class LetterboxedWindow : public VirtualGraphics {
protected:
    void SetUp() override {
        VirtualGraphics::SetUp();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    }
    // Opens the window, maps 320 x 200 into it and fills the designed area white over black bars.
    static void OpenAndFill(int32_t width, int32_t height) {
        ASSERT_NE(OpenGraphics(width, height, 0, 0, 0), nullptr);
        TVirtualGfx::DTInitComplete = 1;
        SetVirtualGraphics(320, 200, 0);
        GetDrawState().SetClsColor(0, 0, 0);
        ClearScreen();
        GetDrawState().SetBlend(TBlendMode::Solid);
        GetDrawState().SetColor(255, 255, 255);
        DrawRect(0, 0, 320, 200);
    }
    static bool White(int32_t x, int32_t y) {
        std::vector<uint8_t> p;
        ReadFramePixels(x, y, 1, 1, p);
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
};

TEST_F(LetterboxedWindow, BarsStayBlackAroundTheDesignedArea) {
    struct Point {
        int32_t x, y;
    };
    struct Case {
        int32_t width, height;
        Point firstInside, lastInside;    // the designed area's top left and bottom right pixels
        Point barBefore, barAfter;        // a pixel in each bar (x -1: there are none)
    };
    // 800 x 600 maps the design onto 320 x 239 virtual pixels: the bottom bar is two rows thinner.
    const Case cases[] = {
        {640, 400, {0, 0}, {639, 399}, {-1, 0}, {-1, 0}},
        {800, 600, {0, 50}, {799, 551}, {400, 49}, {400, 552}},
        {960, 400, {160, 0}, {799, 399}, {159, 200}, {800, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        OpenAndFill(c.width, c.height);
        EXPECT_TRUE(boxes.empty()) << boxes;
        EXPECT_TRUE(White(c.firstInside.x, c.firstInside.y));
        EXPECT_TRUE(White(c.width / 2, c.height / 2));
        EXPECT_TRUE(White(c.lastInside.x, c.lastInside.y));
        if (c.barBefore.x >= 0) {
            EXPECT_FALSE(White(c.barBefore.x, c.barBefore.y));
            EXPECT_FALSE(White(c.barAfter.x, c.barAfter.y));
        }
        TPixmap* grab = VirtualGrabPixmap(0, 0, VirtualWidth(), VirtualHeight());
        ASSERT_NE(grab, nullptr);
        EXPECT_EQ(grab->Width(), c.lastInside.x - c.firstInside.x + 1);
        EXPECT_EQ(grab->Height(), c.lastInside.y - c.firstInside.y + 1);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{grab->Width() - 1, grab->Height() - 1}})
            EXPECT_EQ(uint32_t(grab->ReadPixel(x, y)), 0xFFFFFFFFu) << "grabbed " << x << ", " << y;
    }
}

// The white run of window pixels along a row (vertical false) or column of the frame.
void WhiteRun(bool vertical, int32_t at, int32_t length, int32_t& first, int32_t& last) {
    std::vector<uint8_t> p;
    ReadFramePixels(vertical ? at : 0, vertical ? 0 : at, vertical ? 1 : length, vertical ? length : 1, p);
    first = -1;
    last = -1;
    for (int32_t i = 0; i < length; ++i) {
        if (p[size_t(i) * 4] != 255) continue;
        if (first < 0) first = i;
        last = i;
    }
}

TEST_F(LetterboxedWindow, TheGrabOfTheDesignedAreaHoldsThePictureAndNoBar) {
    // Window sizes whose bars are whole pixels and ones where the bar edge falls inside a pixel.
    const std::pair<int32_t, int32_t> sizes[] = {{640, 400}, {1280, 720}, {1920, 1080}, {800, 600}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        OpenAndFill(width, height);
        int32_t gw = GraphicsWidth(), gh = GraphicsHeight();
        int32_t left, right, top, bottom;
        WhiteRun(false, gh / 2, gw, left, right);
        WhiteRun(true, gw / 2, gh, top, bottom);
        ASSERT_GE(left, 0);
        ASSERT_GE(top, 0);
        TPixmap* grab = VirtualGrabPixmap(0, 0, 320, 200);
        ASSERT_NE(grab, nullptr);
        EXPECT_EQ(grab->Width(), right - left + 1);
        EXPECT_EQ(grab->Height(), bottom - top + 1);
        int32_t bars = 0;
        for (int32_t x = 0; x < grab->Width(); ++x)
            for (int32_t y : {0, grab->Height() / 2, grab->Height() - 1}) bars += uint32_t(grab->ReadPixel(x, y)) != 0xFFFFFFFFu;
        for (int32_t y = 0; y < grab->Height(); ++y)
            for (int32_t x : {0, grab->Width() - 1}) bars += uint32_t(grab->ReadPixel(x, y)) != 0xFFFFFFFFu;
        EXPECT_EQ(bars, 0) << "pixels of the grab that are not the picture";
    }
}

TEST_F(LetterboxedWindow, TheMouseOverTheWindowReadsInDesignedCoordinates) {
    OpenAndFill(800, 600);
    struct Case {
        int32_t x, y;
        float vx, vy;
    };
    const Case cases[] = {{400, 300, 160, 99.5f}, {0, 10, 0, 0}, {799, 599, 319, 199}};
    for (const Case& c : cases) {
        mouseX = c.x;
        mouseY = c.y;
        EXPECT_NEAR(VMouseX(), c.vx, 0.01) << "mouse " << c.x << ", " << c.y;
        EXPECT_NEAR(VMouseY(), c.vy, 0.01) << "mouse " << c.x << ", " << c.y;
    }
}

TEST_F(LetterboxedWindow, RecordingTheDesktopWithAWindowOpenClosesIt) {
    ASSERT_NE(OpenGraphics(64, 48, 0, 0, 0), nullptr);
    InitVirtualGraphics();
    EXPECT_EQ(boxes, "Programmer error! Call InitVirtualGraphics BEFORE Graphics! [serious]\n");
    EXPECT_EQ(CurrentGraphics(), nullptr);
    EXPECT_EQ(TVirtualGfx::DTInitComplete, 1);
    EXPECT_GT(TVirtualGfx::DTW, 0);
}

}  // namespace
