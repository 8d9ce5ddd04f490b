// Shared pieces of the game widget tests: the widget test fixture with a registry holding the
// game's fonts and widget sprites as small solid-coloured sheets, and a recorder of every sprite
// piece drawn (the pixel fonts draw their glyphs as sprites too) with the alpha it was drawn at.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/registry.h"
#include "framework/media/ninepatch.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/image.h"
#include "source/frontend/spritepackfont.h"
#include "tests/gui/gui_support.h"

struct DrawnPiece {
    TImage* image;
    TSpritePiece piece;
    float alpha;
    int r, g, b;
};

class GameGuiTest : public GuiTest {
protected:
    static inline std::vector<DrawnPiece>* drawn = nullptr;
    std::vector<DrawnPiece> pieces;
    Object* savedDefaultSprite = nullptr;

    void SetUp() override {
        GuiTest::SetUp();
        GetRegistry()->Init();
        // No stand-in sprite either: a widget whose sprite is not in the registry gets none.
        savedDefaultSprite = GetRegistry()->GetDefault("sprite");
        GetRegistry()->SetDefault("sprite", nullptr);
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
        GetDrawState().SetColor(255, 255, 255);
        GetDrawState().SetAlpha(1);
        for (const char* name : {"pixelfont", "pixelfont.yellow", "pixelfont.gray", "small"}) {
            TSprite* sheet = Sheet(std::string("sheet.") + name);
            auto* font = new TSpritePackBitmapFont();
            font->glyphString = "AB";
            font->Create(name, sheet->name, 4, 0);
            GetBitmapFontManager()->AddFont(font);
            // The game's "small" is a font of the registry, which also files it under its name alone.
            if (std::string(name) == "small") GetBitmapFontManager()->fonts->Insert("small", font);
        }
        for (const char* name : {"button", "gui.input", "gui.icon.arrowDown", "gui.button.small",
                                 "gui.checkbox.sign", "gui.slider.handle", "gui.slider.gauge",
                                 "gui.slider.gauge.filled", "icon9", "icon12"})
            Solid(name, std::string(name) == "icon12" ? 12 : 9, 9);
        drawn = &pieces;
        SetSpriteDrawSink(&Record);
    }
    void TearDown() override {
        SetSpriteDrawSink(nullptr);
        drawn = nullptr;
        GetRegistry()->Init();
        GetRegistry()->SetDefault("sprite", savedDefaultSprite);
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
        GuiTest::TearDown();
    }
    // A w x h sprite of one opaque colour in the registry.
    static TSprite* Solid(const std::string& name, int32_t w, int32_t h) {
        TPixmap* pixels = TPixmap::Create(w, h, PF_RGBA8888);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) pixels->WritePixel(x, y, int32_t(0xFF808080u));
        TSprite* s = (new TSprite())->InitFromImage(TImage::FromPixmap(pixels, 0), String(name), 0);
        GetRegistry()->Set(String(name), s);
        return s;
    }
    // A glyph sheet of two glyphs 3 pixels wide and 4 high.
    static TSprite* Sheet(const std::string& name) {
        TPixmap* pixels = TPixmap::Create(7, 4, PF_RGBA8888);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x : {0, 1, 2, 4, 5, 6}) pixels->WritePixel(x, y, int32_t(0xFFFFFFFFu));
        TSprite* s = (new TSprite())->InitFromImage(TImage::FromPixmap(pixels, 0), String(name), 0);
        GetRegistry()->Set(String(name), s);
        return s;
    }
    static TImage* ImageOf(const std::string& spriteName) {
        auto* s = Cast<TSprite>(GetRegistry()->Get(String(spriteName)));
        return s ? s->PackImage() : nullptr;
    }
    // The pieces drawn from the sprite (or glyph sheet) of that name.
    std::vector<DrawnPiece> From(const std::string& spriteName) const {
        std::vector<DrawnPiece> out;
        TImage* image = ImageOf(spriteName);
        for (const DrawnPiece& p : pieces)
            if (p.image == image) out.push_back(p);
        return out;
    }

private:
    static void Record(TImage* image, const TSpritePiece& piece) {
        if (!drawn) return;
        int r, g, b;
        GetDrawState().GetColor(r, g, b);
        drawn->push_back({image, piece, GetDrawState().GetAlpha(), r, g, b});
    }
};
