// Pieces for the value and list widget tests: solid sprites in the registry and a recorder of the
// sprite pieces drawn, each with the sprite image it came from and the drawing alpha.
#pragma once
#include <string>
#include <vector>

#include "framework/base/registry.h"
#include "framework/media/ninepatch.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/image.h"
#include "tests/gui/gui_support.h"

struct DrawnSprite {
    TImage* image;
    TSpritePiece piece;
    float alpha;
};

class ValueWidgetTest : public GuiTest {
protected:
    static inline std::vector<DrawnSprite>* drawn = nullptr;
    std::vector<DrawnSprite> pieces;

    void SetUp() override {
        GuiTest::SetUp();
        GetRegistry()->Init();
        drawn = &pieces;
        SetSpriteDrawSink(&Record);
    }
    void TearDown() override {
        SetSpriteDrawSink(nullptr);
        drawn = nullptr;
        GetRegistry()->Init();
        GuiTest::TearDown();
    }
    // A w x h sprite of one opaque grey in the registry.
    static TSprite* Solid(const std::string& name, int32_t w, int32_t h) {
        TPixmap* pixels = TPixmap::Create(w, h, PF_RGBA8888);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) pixels->WritePixel(x, y, int32_t(0xFF808080u));
        TSprite* s = (new TSprite())->InitFromImage(TImage::FromPixmap(pixels, 0), String(name), 0);
        GetRegistry()->Set(String(name), s);
        return s;
    }
    // The pieces drawn from the registry sprite of that name.
    std::vector<DrawnSprite> From(const std::string& name) const {
        std::vector<DrawnSprite> out;
        auto* s = Cast<TSprite>(GetRegistry()->Get(String(name)));
        if (!s) return out;
        for (const DrawnSprite& p : pieces)
            if (p.image == s->PackImage()) out.push_back(p);
        return out;
    }

private:
    static void Record(TImage* image, const TSpritePiece& piece) {
        if (drawn) drawn->push_back({image, piece, GetDrawState().GetAlpha()});
    }
};
