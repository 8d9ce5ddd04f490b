// Text drawing cost: a full window of text (40 lines of 80 characters with colour and bold mark-up)
// drawn glyph by glyph every frame, beside the same text drawn as one pre-rendered image and beside
// laying it out without drawing. Prints milliseconds per frame; needs a display (Xvfb will do).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/media/bitmapfont.h"
#include "framework/media/startup.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/graphics.h"
#include "framework/platform/imagedraw.h"
#include "framework/platform/renderer.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 400, kLines = 40, kColumns = 80, kFrames = 100, kWarmUp = 5;

// 80 visible characters with a colour run and a bold run.
String Line(int32_t n) {
    const std::string words = "The quick brown fox jumps over the lazy dog 0123456789 pack my box with five dozen ";
    std::string visible;
    for (int32_t i = 0; int32_t(visible.size()) < kColumns; ++i) visible += words[size_t(i + n) % words.size()];
    return String(visible.substr(0, 10) + "|color=255,128,0|" + visible.substr(10, 15) + "|/color|" +
                  visible.substr(25, 15) + "|b|" + visible.substr(40, 15) + "|/b|" + visible.substr(55));
}

// Milliseconds per frame of the drawing call, each frame cleared, read back (so the drawing is done)
// and flipped.
template <class F> double PerFrame(F&& drawFrame) {
    std::vector<uint8_t> pixel;
    auto frame = [&] {
        ClearScreen();
        drawFrame();
        ReadFramePixels(0, 0, 1, 1, pixel);
        Flip(TFlipSync::Immediate);
    };
    for (int32_t i = 0; i < kWarmUp; ++i) frame();
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kFrames; ++i) frame();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kFrames;
}

}  // namespace

int main() {
    MediaStartup();
    if (!OpenGraphics(kWidth, kHeight, 0, 0, 0)) {
        std::fprintf(stderr, "text_bench: no window could be opened (is there a display?)\n");
        return 1;
    }
    GetDrawState().SetBlend(TBlendMode::Alpha);
    TBitmapFont* font = GetBitmapFontManager()->Add(
        "bench", String(OSTRAVEL_DATA) + "/fonts/DejaVuSansMono-subset.ttf", 10, 0);
    std::vector<String> lines;
    for (int32_t i = 0; i < kLines; ++i) lines.push_back(Line(i));
    const float lineStep = float(kHeight) / float(kLines);

    const double drawn = PerFrame([&] {
        for (int32_t i = 0; i < kLines; ++i) font->draw(lines[size_t(i)], 0, float(i) * lineStep);
    });

    TPixmap* canvas = TPixmap::Create(kWidth, kHeight, PF_RGBA8888);
    TBitmapFont::SetRenderTarget(canvas);
    for (int32_t i = 0; i < kLines; ++i) font->draw(lines[size_t(i)], 0, float(i) * lineStep);
    TBitmapFont::SetRenderTarget(nullptr);
    TImage* prerendered = TImage::FromPixmap(canvas, 0);
    const double image = PerFrame([&] {
        DrawImagePart(prerendered, 0, 0, 0, float(kWidth), float(kHeight), 0, 0, 0, 0, float(kWidth), float(kHeight));
    });

    const double measured = PerFrame([&] {
        for (int32_t i = 0; i < kLines; ++i) font->draw(lines[size_t(i)], 0, float(i) * lineStep, nullptr, 0);
    });

    std::printf("text_bench: %d lines x %d characters (colour and bold mark-up), %d x %d window, %d frames\n",
                kLines, kColumns, kWidth, kHeight, kFrames);
    std::printf("  drawn glyph by glyph:   %8.3f ms per frame\n", drawn);
    std::printf("  one pre-rendered image: %8.3f ms per frame\n", image);
    std::printf("  measuring only:         %8.3f ms per frame (doDraw 0)\n", measured);
    CloseGraphics();
    return 0;
}
