// The window, the flip with its pacing, and 2D drawing read back from real frames: rectangles in each
// blend mode over a known background, viewport clipping, the virtual resolution's two scales, the
// drawing transform, lines and textured quads. Drawing tests need a display and skip without one.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/platform/exceptions.h"
#include "framework/platform/gc.h"
#include "framework/platform/graphics.h"
#include "framework/platform/imagedraw.h"
#include "framework/platform/input.h"
#include "framework/platform/renderer.h"
#include "tests/collector_root_support.h"
#include "tests/pacing_clock_support.h"

namespace {

struct Rgb {
    int r, g, b;
};

std::string Describe(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class GraphicsWindow : public RootedFixture {
protected:
    static constexpr int32_t kWidth = 64, kHeight = 48;
    TGraphicsContext* context = nullptr;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        GetDrawState() = TDrawState{};
        context = OpenGraphics(kWidth, kHeight, 0, 0, 0);
        ASSERT_NE(context, nullptr);
        Background({100, 100, 100});
    }
    void TearDown() override {
        CloseGraphics();
        GetDrawState() = TDrawState{};
    }
    void Background(Rgb c) {
        GetDrawState().SetClsColor(c.r, c.g, c.b);
        ClearScreen();
    }
    static Rgb Pixel(int32_t x, int32_t y) {
        std::vector<uint8_t> p;
        EXPECT_TRUE(ReadFramePixels(x, y, 1, 1, p));
        return {p[0], p[1], p[2]};
    }
    static void ExpectPixel(int32_t x, int32_t y, Rgb want, int tolerance = 2) {
        Rgb got = Pixel(x, y);
        bool near = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                    std::abs(got.b - want.b) <= tolerance;
        EXPECT_TRUE(near) << "pixel (" << x << ", " << y << ") is " << Describe(got) << ", expected " << Describe(want);
    }
    // Every pixel inside the window rectangle has the colour inside, the ring of pixels around it outside.
    static void ExpectFilledRect(int32_t x, int32_t y, int32_t w, int32_t h, Rgb inside, Rgb outside) {
        for (int32_t px : {x, x + w / 2, x + w - 1})
            for (int32_t py : {y, y + h / 2, y + h - 1}) ExpectPixel(px, py, inside);
        ExpectPixel(x - 1, y + h / 2, outside);
        ExpectPixel(x + w, y + h / 2, outside);
        ExpectPixel(x + w / 2, y - 1, outside);
        ExpectPixel(x + w / 2, y + h, outside);
    }
};

const Rgb kGrey{100, 100, 100};
const Rgb kRed{200, 0, 0};

TEST_F(GraphicsWindow, RectanglesBlendOverTheBackgroundByMode) {
    struct Case {
        const char* name;
        TBlendMode mode;
        float alpha;
        Rgb expected;
    };
    const Case cases[] = {
        {"mask, alpha above one half, is drawn opaque", TBlendMode::Mask, 0.6f, {200, 0, 0}},
        {"mask, alpha at one half, is not drawn", TBlendMode::Mask, 0.5f, kGrey},
        {"solid ignores alpha", TBlendMode::Solid, 0.25f, {200, 0, 0}},
        {"alpha mixes by alpha", TBlendMode::Alpha, 0.5f, {150, 50, 50}},
        {"additive adds the weighted colour", TBlendMode::Additive, 0.5f, {200, 100, 100}},
        {"multiply scales the background", TBlendMode::Multiply, 1.0f, {78, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Background(kGrey);
        GetDrawState().SetBlend(c.mode);
        GetDrawState().SetColor(kRed.r, kRed.g, kRed.b);
        GetDrawState().SetAlpha(c.alpha);
        DrawRect(10, 5, 20, 10);
        ExpectFilledRect(10, 5, 20, 10, c.expected, kGrey);
    }
}

TEST_F(GraphicsWindow, ViewportClipsDrawingAndClearing) {
    GetDrawState().SetBlend(TBlendMode::Solid);
    GetDrawState().SetColor(0, 0, 255);
    GetDrawState().SetViewport(8, 6, 16, 12);
    DrawRect(0, 0, kWidth, kHeight);
    ExpectFilledRect(8, 6, 16, 12, {0, 0, 255}, kGrey);

    GetDrawState().SetClsColor(0, 255, 0);
    GetDrawState().SetViewport(30, 20, 4, 4);
    ClearScreen();
    ExpectFilledRect(30, 20, 4, 4, {0, 255, 0}, kGrey);
}

TEST_F(GraphicsWindow, EmptyOrNegativeViewportDrawsNothing) {
    GetDrawState().SetBlend(TBlendMode::Solid);
    GetDrawState().SetColor(0, 0, 255);
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -5}, std::pair{-1, -1}}) {
        GetDrawState().SetViewport(4, 4, w, h);
        DrawRect(0, 0, kWidth, kHeight);
        ClearScreen();
    }
    ExpectPixel(5, 5, kGrey);
    ExpectPixel(2, 2, kGrey);
}

TEST_F(GraphicsWindow, VirtualResolutionScalesEachAxisOnItsOwn) {
    SetVirtualResolution(32, 12);  // 2 window pixels across, 4 down
    GetDrawState().SetViewport(0, 0, 32, 12);
    GetDrawState().SetBlend(TBlendMode::Solid);
    GetDrawState().SetColor(255, 255, 0);
    DrawRect(4, 2, 8, 3);
    ExpectFilledRect(8, 8, 16, 12, {255, 255, 0}, kGrey);
    EXPECT_FLOAT_EQ(WindowToVirtualX(10), 5.0f);
    EXPECT_FLOAT_EQ(WindowToVirtualY(10), 2.5f);

    // A viewport in virtual pixels clips at the scaled window rectangle.
    Background(kGrey);
    GetDrawState().SetViewport(2, 1, 4, 2);
    DrawRect(0, 0, 32, 12);
    ExpectFilledRect(4, 4, 8, 8, {255, 255, 0}, kGrey);
}

TEST_F(GraphicsWindow, OriginHandleScaleAndRotationPlaceRectangles) {
    GetDrawState().SetBlend(TBlendMode::Solid);
    GetDrawState().SetColor(255, 255, 255);
    GetDrawState().SetOrigin(4, 2);
    GetDrawState().SetHandle(2, 1);
    DrawRect(10, 10, 6, 4);  // corner at 10 + 4 - 2, 10 + 2 - 1
    ExpectFilledRect(12, 11, 6, 4, {255, 255, 255}, kGrey);

    Background(kGrey);
    GetDrawState().SetOrigin(0, 0);
    GetDrawState().SetHandle(0, 0);
    GetDrawState().SetScale(2, 3);
    DrawRect(5, 5, 4, 4);
    ExpectFilledRect(5, 5, 8, 12, {255, 255, 255}, kGrey);

    // A 20 x 4 bar turned by 90 degrees about its centre stands 4 wide and 20 high.
    Background(kGrey);
    GetDrawState().SetScale(1, 1);
    GetDrawState().SetRotation(90);
    GetDrawState().SetHandle(10, 2);
    DrawRect(32, 24, 20, 4);
    ExpectFilledRect(30, 14, 4, 20, {255, 255, 255}, kGrey);
}

TEST(GraphicsTransform, FactorsFollowRotationAndScale) {
    GetDrawState() = TDrawState{};
    GetDrawState().SetScale(2, 3);
    GetDrawState().SetRotation(90);
    float ix, iy, jx, jy;
    GetTransformFactors(ix, iy, jx, jy);
    EXPECT_NEAR(ix, 0, 1e-6);
    EXPECT_NEAR(iy, -3, 1e-6);
    EXPECT_NEAR(jx, 2, 1e-6);
    EXPECT_NEAR(jy, 0, 1e-6);
    GetDrawState() = TDrawState{};
}

TEST_F(GraphicsWindow, LinesRunThroughTheirEndPoints) {
    GetDrawState().SetBlend(TBlendMode::Solid);
    GetDrawState().SetColor(255, 0, 255);
    DrawLine(4, 30, 40, 30);
    DrawLine(50, 4, 50, 40);
    for (int32_t x : {4, 20, 39}) ExpectPixel(x, 30, {255, 0, 255});
    ExpectPixel(20, 29, kGrey);
    ExpectPixel(20, 31, kGrey);
    for (int32_t y : {4, 20, 39}) ExpectPixel(50, y, {255, 0, 255});
    ExpectPixel(49, 20, kGrey);
}

TEST_F(GraphicsWindow, TexturedQuadsShowTheirPixelsAndRenewOnANewGeneration) {
    const uint8_t quadrants[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    TTexture* texture = UpdateTexture(nullptr, quadrants, 2, 2, 8, 1, false);
    ASSERT_NE(texture, nullptr);
    GetDrawState().SetBlend(TBlendMode::Alpha);
    DrawTexture(texture, 10, 10, 20, 20, 0, 0, 0, 0, 2, 2);
    ExpectPixel(10, 10, {255, 0, 0});
    ExpectPixel(19, 19, {255, 0, 0});
    ExpectPixel(9, 10, kGrey);
    ExpectPixel(30, 29, kGrey);
    ExpectPixel(25, 15, {0, 255, 0});
    ExpectPixel(15, 25, {0, 0, 255});
    ExpectPixel(25, 25, {255, 255, 255});

    // A part of the texture, tinted by the drawing colour.
    GetDrawState().SetColor(128, 128, 128);
    DrawTexture(texture, 40, 10, 8, 8, 0, 0, 1, 1, 1, 1);
    ExpectPixel(44, 14, {128, 128, 128});

    // Same generation: the texture stands; a new one takes the new pixels.
    const uint8_t black[16] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    EXPECT_EQ(UpdateTexture(texture, black, 2, 2, 8, 1, false), texture);
    GetDrawState().SetColor(255, 255, 255);
    DrawTexture(texture, 10, 10, 20, 20, 0, 0, 0, 0, 2, 2);
    ExpectPixel(15, 15, {255, 0, 0});
    EXPECT_EQ(UpdateTexture(texture, black, 2, 2, 8, 2, false), texture);
    DrawTexture(texture, 10, 10, 20, 20, 0, 0, 0, 0, 2, 2);
    ExpectPixel(15, 15, {0, 0, 0});
    EXPECT_EQ(texture->Generation(), 2u);
}

TEST_F(GraphicsWindow, NonRgbaFramesAreConvertedOncePerChange) {
    TPixmap* grey = TPixmap::Create(2, 2, PF_I8);
    grey->ClearPixels(int32_t(0xFF000000));  // opaque black
    TImage* image = TImage::FromPixmap(grey, 0);
    TImageFrame* frame = image->Frame(0);
    GetDrawState().SetBlend(TBlendMode::Alpha);
    DrawImagePart(image, 0, 10, 10, 8, 8, 0, 0, 0, 0, 2, 2);
    TPixmap* converted = frame->RgbaPixmap();
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->Format(), PF_RGBA8888);
    DrawImagePart(image, 0, 20, 10, 8, 8, 0, 0, 0, 0, 2, 2);
    EXPECT_EQ(frame->RgbaPixmap(), converted) << "the second draw reuses the copy";
    ExpectPixel(14, 14, {0, 0, 0});
    ExpectPixel(24, 14, {0, 0, 0});

    image->Lock(0, false, true)->WritePixel(0, 0, int32_t(0xFFFFFFFF));
    image->Unlock(0);
    DrawImagePart(image, 0, 30, 10, 8, 8, 0, 0, 0, 0, 2, 2);
    ExpectPixel(31, 11, {255, 255, 255});
    ExpectPixel(35, 15, {0, 0, 0});
    EXPECT_NE(frame->RgbaPixmap(), converted);
    // RGBA frames are drawn from their own buffer.
    TImage* rgba = TImage::Create(2, 2, 1, 0);
    EXPECT_EQ(rgba->Frame(0)->RgbaPixmap(), rgba->Frame(0)->Pixmap());
}

TEST_F(GraphicsWindow, TexturesOfAClosedWindowAreMadeAnew) {
    const uint8_t green[4] = {0, 255, 0, 255};
    TTexture* texture = UpdateTexture(nullptr, green, 1, 1, 4, 7, false);
    ASSERT_NE(texture, nullptr);
    CloseGraphics();
    ASSERT_NE(OpenGraphics(kWidth, kHeight, 0, 0, 0), nullptr);
    Background(kGrey);
    DrawTexture(texture, 0, 0, 8, 8, 0, 0, 0, 0, 1, 1);  // stale: draws nothing
    ExpectPixel(4, 4, kGrey);
    EXPECT_EQ(UpdateTexture(texture, green, 1, 1, 4, 7, false), texture);
    DrawTexture(texture, 0, 0, 8, 8, 0, 0, 0, 0, 1, 1);
    ExpectPixel(4, 4, {0, 255, 0});
}

// Ends the process when the test it guards has not finished in time: a hang shows as a failure.
class TWatchdog {
public:
    TWatchdog(std::chrono::seconds limit, const char* what)
        : _thread([this, limit, what] {
              std::unique_lock<std::mutex> hold(_lock);
              if (!_done.wait_for(hold, limit, [this] { return _finished; })) {
                  std::fprintf(stderr, "hung: %s\n", what);
                  std::_Exit(1);
              }
          }) {}
    ~TWatchdog() {
        {
            std::lock_guard<std::mutex> hold(_lock);
            _finished = true;
        }
        _done.notify_one();
        _thread.join();
    }

private:
    std::mutex _lock;
    std::condition_variable _done;
    bool _finished = false;
    std::thread _thread;
};

// Images made and drawn once, then dropped when the frame returns.
[[gnu::noinline]] void DrawImagesAndDropThem(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        TImage* image = TImage::Create(4, 4);
        DrawImagePart(image, 0, float(i % 16) * 4, float(i / 16) * 4, 4, 4, 0, 0, 0, 0, 4, 4);
    }
}

TEST_F(GraphicsWindow, DroppedImagesHaveTheirTexturesDeletedWithoutHanging) {
    TWatchdog watchdog(std::chrono::seconds(60), "dropping drawn images and collecting");
    const int32_t before = TextureCount();
    // The collector scans stacks conservatively: a stale copy of the last image's address (seen in
    // unoptimised builds) may keep one image, never a growing number.
    const int32_t kStragglers = 2;
    for (int32_t round = 0; round < 20; ++round) {
        DrawImagesAndDropThem(64);
        // Collections while drawing may have deleted some already.
        EXPECT_GT(TextureCount(), before) << "round " << round;
        EXPECT_LE(TextureCount(), before + 64 + kStragglers) << "round " << round;
        CollectFully();
        Flip(TFlipSync::Immediate);
        EXPECT_LE(TextureCount(), before + kStragglers) << "round " << round << ": textures of dropped images are left";
    }
}

// The line a starting server writes on `fd` ("-displayfd": its display number and a newline), read
// through the newline however many writes it comes in; empty when the pipe ends first or the line
// is not whole by the deadline. Xvfb writes the number and the newline separately and gives up if
// the pipe is gone in between, so the pipe stays open until the whole line is read.
std::string ReadStartupLine(int fd, std::chrono::milliseconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    std::string line;
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno == EINTR) continue;  // the collector's signals can interrupt the wait
        if (polled <= 0) return {};
        char chunk[16];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        line.append(chunk, size_t(n));
    }
    return line;
}

// Starts a display server: `run` is called in the child with the descriptor to report its display
// number on. Returns the child's pid (0 when none started); `display` is ":N", or empty when the
// server did not report a number.
pid_t StartDisplayServer(std::string& display, const std::function<void(int fd)>& run) {
    display.clear();
    int fds[2];
    if (pipe(fds) != 0) return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        run(fds[1]);
        _exit(127);
    }
    close(fds[1]);
    const std::string line = pid > 0 ? ReadStartupLine(fds[0], std::chrono::seconds(10)) : std::string();
    close(fds[0]);
    // The whole line holds digits and nothing else before its newline.
    if (line.size() > 1 && line.find_first_not_of("0123456789") == line.size() - 1)
        display = ":" + line.substr(0, line.size() - 1);
    return pid > 0 ? pid : 0;
}

pid_t StartPrivateXServer(std::string& display) {
    return StartDisplayServer(display, [](int fd) {
        const std::string number = std::to_string(fd);
        execlp("Xvfb", "Xvfb", "-displayfd", number.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
    });
}

// Stand-ins for a server reporting its display number: each writes its pieces with a pause between
// them and ends with 0 only when every write reached the reader.
TEST(DisplayServerStart, TheNumberIsReadThroughItsNewlineBeforeThePipeIsClosed) {
    struct Case {
        const char* what;
        std::vector<std::string> writes;
        const char* display;
    };
    const Case cases[] = {
        {"number and newline in two writes, as Xvfb writes them", {"7", "\n"}, ":7"},
        {"the whole line in one write", {"12\n"}, ":12"},
        {"digits in pieces", {"1", "0", "\n"}, ":10"},
        {"a number without its newline", {"7"}, ""},
        {"no number at all", {"\n"}, ""},
        {"something else than a number", {"x7\n"}, ""},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases) {
        std::string display;
        const pid_t server = StartDisplayServer(display, [&c](int fd) {
            signal(SIGPIPE, SIG_DFL);
            for (size_t i = 0; i < c.writes.size(); ++i) {
                if (i > 0) usleep(200 * 1000);
                if (write(fd, c.writes[i].data(), c.writes[i].size()) != ssize_t(c.writes[i].size())) _exit(9);
            }
            _exit(0);
        });
        ASSERT_GT(server, 0) << c.what;
        int status = 0;
        ASSERT_EQ(waitpid(server, &status, 0), server) << c.what;
        EXPECT_EQ(display, c.display) << c.what;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << c.what << ": the server's pipe was closed before it had written everything";
    }
}

// The window's server goes away under a running program, which then draws, polls and quits as usual.
void LoseTheDisplayAndQuit() {
    TWatchdog watchdog(std::chrono::seconds(20), "quitting after the display went away");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string display;
    const pid_t server = StartPrivateXServer(display);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (display.empty() || !OpenGraphics(64, 48, 0, 0, 0)) {
        std::fprintf(stderr, "no window on the private X server (display \"%s\")\n", display.c_str());
        if (server > 0) kill(server, SIGKILL);
        std::_Exit(3);
    }
    ClearScreen();
    Flip(TFlipSync::Immediate);
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    for (int i = 0; i < 3; ++i) {
        ClearScreen();
        Flip(TFlipSync::Immediate);
        PollInput();
    }
    EndProgram(0);
}

TEST(GraphicsDeathTest, LosingTheDisplayEndsTheProgramPromptly) {
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb to lose";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoseTheDisplayAndQuit(), ::testing::ExitedWithCode(1), "the connection to the display was lost");
}

// Opens a window with no display reachable and the video driver given (null: the one SDL picks
// itself), and ends the process with 0 when a window opened, else with 2.
void OpenWithoutADisplay(const char* driver) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (driver) setenv("SDL_VIDEODRIVER", driver, 1);
    else unsetenv("SDL_VIDEODRIVER");
    const bool opened = OpenGraphics(64, 48, 0, 0, 0) != nullptr;
    std::fprintf(stderr, "%s\n", opened ? "a window opened" : "no window");
    std::_Exit(opened ? 0 : 2);
}

TEST(GraphicsDeathTest, WithoutADisplayOnlyADriverAskedForByNameOpensAWindowNobodySees) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenWithoutADisplay(nullptr), ::testing::ExitedWithCode(2),
                "no display: DISPLAY and WAYLAND_DISPLAY are not set \\(SDL's video driver \"offscreen\" shows no "
                "window\\)");
    EXPECT_EXIT(OpenWithoutADisplay("offscreen"), ::testing::ExitedWithCode(0), "a window opened");
}

TEST_F(GraphicsWindow, ReadBackOutsideTheWindowIsTransparentBlack) {
    std::vector<uint8_t> p;
    ASSERT_TRUE(ReadFramePixels(kWidth - 1, 0, 2, 1, p));
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[0], 100);
    EXPECT_EQ(p[3], 255);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(p[i], 0) << "byte " << i;
}

TEST_F(GraphicsWindow, ContextHandleKnowsItsWindow) {
    EXPECT_EQ(context->Width(), kWidth);
    EXPECT_EQ(context->Height(), kHeight);
    EXPECT_EQ(context->Depth(), 0);
    EXPECT_GT(context->Hertz(), 0);  // a display that reports 0 Hz counts as 60
    EXPECT_EQ(CurrentGraphics(), context);
    TGraphicsContext* second = OpenGraphics(80, 50, 0, 75, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(context->IsOpen());
    EXPECT_TRUE(second->IsOpen());
    EXPECT_EQ(second->Hertz(), 75);
    EXPECT_EQ(GraphicsWidth(), 80);
    CloseGraphics();
    EXPECT_FALSE(second->IsOpen());
    EXPECT_EQ(CurrentGraphics(), nullptr);
    EXPECT_EQ(GraphicsWidth(), 0);
}

// Paced flips keep to the grid of the refresh rate on the clock they wait on, here one the test
// moves: the loop's own work and a wait that oversleeps do not shift the frames after them, a frame
// more than one period late starts the grid afresh, and immediate flips never wait.
TEST_F(GraphicsWindow, PacedAndVSyncFlipsKeepTheRefreshRate) {
    constexpr int64_t ms = 1000000;
    struct Case {
        const char* what;
        int32_t hertz;
        TFlipSync sync;
        std::vector<int64_t> work;  // time the loop spends before each flip
        int64_t oversleep;          // how far the first wait overshoots
        std::vector<int64_t> flips;  // when each flip returns, from the start
    };
    const Case cases[] = {
        {"quick frames", 50, TFlipSync::Paced, {0, 0, 0, 0, 0, 0}, 0, {0, 20 * ms, 40 * ms, 60 * ms, 80 * ms, 100 * ms}},
        {"frames of 5 ms work", 50, TFlipSync::Paced, {5 * ms, 5 * ms, 5 * ms, 5 * ms}, 0,
         {5 * ms, 25 * ms, 45 * ms, 65 * ms}},
        {"the first wait oversleeps", 50, TFlipSync::Paced, {0, 0, 0, 0, 0}, 7 * ms,
         {0, 27 * ms, 40 * ms, 60 * ms, 80 * ms}},
        {"a frame less than a period late", 50, TFlipSync::Paced, {0, 0, 30 * ms, 0}, 0,
         {0, 20 * ms, 50 * ms, 60 * ms}},
        {"a frame more than a period late", 50, TFlipSync::Paced, {0, 0, 45 * ms, 0}, 0,
         {0, 20 * ms, 65 * ms, 85 * ms}},
        {"sixty a second", 60, TFlipSync::Paced, {0, 0, 0, 0}, 0, {0, 16666666, 33333332, 49999998}},
        {"immediate", 50, TFlipSync::Immediate, {0, 3 * ms, 0, 0}, 0, {0, 3 * ms, 3 * ms, 3 * ms}},
    };
    FakePacingClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(OpenGraphics(kWidth, kHeight, 0, c.hertz, 0), nullptr);
        clock.Start(c.oversleep);
        for (size_t i = 0; i < c.work.size(); ++i) {
            clock.Spend(c.work[i]);
            Flip(c.sync);
            EXPECT_EQ(clock.Elapsed(), c.flips[i]) << "flip " << i;
        }
    }
    // Where the vertical blank cannot be waited for, the flip paces itself instead.
    ASSERT_NE(OpenGraphics(kWidth, kHeight, 0, 50, 0), nullptr);
    clock.Start(0);
    for (int i = 0; i < 4; ++i) Flip(TFlipSync::VSync);
    EXPECT_EQ(clock.Elapsed(), VSyncAvailable() ? 0 : 60 * ms);
}

TEST(GraphicsWithoutWindow, DrawingAndReadBackDoNothing) {
    CloseGraphics();
    DrawRect(0, 0, 10, 10);
    DrawLine(0, 0, 10, 10);
    ClearScreen();
    Flip(TFlipSync::Paced);
    std::vector<uint8_t> p;
    EXPECT_FALSE(ReadFramePixels(0, 0, 1, 1, p));
    const uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_EQ(UpdateTexture(nullptr, pixel, 1, 1, 4, 0, false), nullptr);
    EXPECT_EQ(OpenGraphics(0, 10, 0, 0, 0), nullptr);
}

TEST(BlendModeNumbers, RoundTripAndRejectOthers) {
    for (TBlendMode m : {TBlendMode::Mask, TBlendMode::Solid, TBlendMode::Alpha, TBlendMode::Additive, TBlendMode::Multiply}) {
        TBlendMode back = TBlendMode::Mask;
        EXPECT_TRUE(BlendModeFromNumber(BlendModeNumber(m), back));
        EXPECT_EQ(back, m);
    }
    EXPECT_EQ(BlendModeNumber(TBlendMode::Alpha), 3);
    TBlendMode kept = TBlendMode::Additive;
    EXPECT_FALSE(BlendModeFromNumber(0, kept));
    EXPECT_FALSE(BlendModeFromNumber(6, kept));
    EXPECT_EQ(kept, TBlendMode::Additive);
}

TEST(MessageBoxes, GoThroughTheHandlerWhenOneIsSet) {
    static std::string seen;
    SetMessageBoxHandler([](const String& title, const String& text, bool serious) {
        seen = title.ToUTF8() + "|" + text.ToUTF8() + (serious ? "|serious" : "");
    });
    ShowMessageBox("Title", "Text", true);
    SetMessageBoxHandler(nullptr);
    EXPECT_EQ(seen, "Title|Text|serious");
}

}  // namespace
