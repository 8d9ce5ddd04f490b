// Shared pieces of the message window tests: the game window fixture with a fresh configuration,
// a silent sound manager and the game's application object, the "small" font replaced by one that
// also writes down every text it draws, and one update pass of the window stack as a screen runs it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/gui/guiobject.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/soundmanager.h"
#include "framework/platform/gc.h"
#include "source/frontend/gameconfig.h"
#include "source/frontend/messagewindow.h"
#include "source/frontend/myapp.h"
#include "tests/frontend/hud_support.h"

// A text drawn by the noting font: the whole block for a block, else the single line.
struct DrawnText {
    std::string text;
    float x, y;
};

// A font of "small" that also writes down what it draws.
class TNotingFont : public TBitmapFont {
public:
    static inline std::vector<DrawnText>* drawn = nullptr;

    TVec2D* draw(const String& text, float x, float y, const TColor* color, int32_t doDraw) override {
        if (doDraw && drawn && depth == 0) drawn->push_back({text.ToUTF8(), x, y});
        ++depth;
        TVec2D* size = TBitmapFont::draw(text, x, y, color, doDraw);
        --depth;
        return size;
    }
    TVec2D* drawBlock(const String& text, float x, float y, float w, float h, const TVec2D* alignment,
                      const TColor* color, int32_t effect, int32_t doDraw, float alphaFactor, int32_t wrapAtWords,
                      int32_t singleLineCapHeight, int32_t fixedLineHeight) override {
        if (doDraw && drawn && depth == 0) drawn->push_back({text.ToUTF8(), x, y});
        ++depth;
        TVec2D* size = TBitmapFont::drawBlock(text, x, y, w, h, alignment, color, effect, doDraw, alphaFactor,
                                              wrapAtWords, singleLineCapHeight, fixedLineHeight);
        --depth;
        return size;
    }

private:
    int32_t depth = 0;
};

class MessageWindowTest : public GameWindowTest {
protected:
    std::vector<DrawnText> texts;

    void SetUp() override {
        GameWindowTest::SetUp();
        if (IsSkipped()) return;
        savedApp = app;
        savedConfig = GameConfig;
        savedSound = TSoundManager::instance;
        savedEngine = TSoundManager::audioEngine;
        TSoundManager::audioEngine = "NONE";
        TSoundManager::instance = nullptr;
        GameConfig = new TGameConfig();
        app = new TMyApp();
        app->ApplyConfig();
        GUIManager->ResetFocus();
        NoteSmallFont(-1);
        NoteSmallFont(1);
        TNotingFont::drawn = &texts;
    }
    void TearDown() override {
        if (savedConfig) {
            TNotingFont::drawn = nullptr;
            for (auto& [key, font] : replacedFonts) GetBitmapFontManager()->fonts->Insert(key, font);
            replacedFonts.clear();
            if (MessageWindowCollection) MessageWindowCollection->Reset();
            app = savedApp;
            GameConfig = savedConfig;
            TSoundManager::instance = savedSound;
            TSoundManager::audioEngine = savedEngine;
        }
        GameWindowTest::TearDown();
    }

    // One update step of a screen with windows: input, the GUI frame around the stack's pass.
    void Pass(const char* screen = "mainmenu") {
        InputStep();
        GUIManager->StartUpdates();
        MessageWindowCollection->Update(screen);
        GUIManager->EndUpdates();
    }
    // Time for the next press to stand alone: past the mouse's double-click time (a second click
    // of a series is taken where the first one was) and the 200 ms for which a closing window
    // blocks Escape.
    void Later() {
        input.clock.Advance(300);
        InputStep();
    }
    // A left click at (x, y): pressed in one pass, released in the next; the mouse reports the
    // click in the pass after the release.
    void Click(int32_t x, int32_t y, const char* screen = "mainmenu") {
        Later();
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(1, x, y);
        Pass(screen);
        InputFixture::ReleaseButton(1, x, y);
        Pass(screen);
        Pass(screen);
    }
    // A left click in the middle of the widget.
    void ClickWidget(TGUIobject* widget, const char* screen = "mainmenu") {
        Click(int32_t(widget->GetScreenX() + widget->GetScreenWidth() / 2),
              int32_t(widget->GetScreenY() + widget->GetScreenHeight() / 2), screen);
    }
    void RightClick(int32_t x, int32_t y, const char* screen = "mainmenu") {
        Later();
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(2, x, y);
        Pass(screen);
        InputFixture::ReleaseButton(2, x, y);
        Pass(screen);
    }
    // Escape pressed for one pass.
    void Escape(const char* screen = "mainmenu") {
        Later();
        InputFixture::Press(27);
        Pass(screen);
        InputFixture::Release(27);
    }
    // The stack drawn into a cleared frame; the texts drawn in "small" are written down afresh.
    void Render(const char* screen = "mainmenu") {
        texts.clear();
        Clear();
        MessageWindowCollection->Render(screen);
    }
    // The texts drawn at (x, y), joined by " / ".
    std::string TextAt(float x, float y) const {
        std::string s;
        for (const DrawnText& t : texts)
            if (t.x == x && t.y == y) s += (s.empty() ? "" : " / ") + t.text;
        return s;
    }
    bool Drawn(const std::string& text) const {
        for (const DrawnText& t : texts)
            if (t.text == text) return true;
        return false;
    }
    // Every text drawn, for failure messages.
    std::string AllTexts() const {
        std::string s;
        for (const DrawnText& t : texts) s += "\n  (" + std::to_string(int(t.x)) + ", " + std::to_string(int(t.y)) + ") " + t.text;
        return s;
    }
    // The top window as T, or null.
    template <class T>
    static T* Top() {
        int32_t n = Len(MessageWindowCollection->windows);
        return n ? dynamic_cast<T*>((*MessageWindowCollection->windows)[n - 1]) : nullptr;
    }

private:
    TMyApp* savedApp = nullptr;
    TGameConfig* savedConfig = nullptr;
    TSoundManager* savedSound = nullptr;
    String savedEngine;
    GcVector<std::pair<String, Object*>> replacedFonts;  // scanned: the fonts it replaced are held only here

    // A noting copy of the font that "small" in the style stands for, under every key that named
    // the original.
    void NoteSmallFont(int32_t style) {
        TBitmapFont* original = GetBitmapFont("small", -1, style);
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(AssetRoot());
        auto* noting = new TNotingFont();
        noting->Create(original->FName, original->FFile, original->FSize, original->FStyle, original->fixedCharWidth,
                       original->charWidthModifier);
        noting->lineHeightModifier = original->lineHeightModifier;
        std::filesystem::current_path(here);
        std::vector<String> keys;
        for (auto& [key, font] : *GetBitmapFontManager()->fonts)
            if (font == original) keys.push_back(key);
        for (const String& key : keys) {
            replacedFonts.push_back({key, original});
            GetBitmapFontManager()->fonts->Insert(key, noting);
        }
    }
};
