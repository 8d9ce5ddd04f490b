// Tooltips: a box with an optional bold title and a wrapped content text shown next to an area
// after the mouse rested on it, kept while it stays (or for a lifetime) and faded out. The base
// draws a white box with a black border and a soft shadow; TGUITooltipBase draws a nine-patch
// sprite with an arrow pointing at the area; TTooltipBaseGroup updates and draws named tooltips
// together. Depends on the foundation (vectors, rectangles, colours, time), the graphics manager,
// the helper's mouse test and the widgets' text and sprite access (guitext.h).
#pragma once
#include <cstdint>

#include "framework/base/color.h"
#include "framework/base/data.h"
#include "framework/base/lowerstring.h"
#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"

class TBitmapFont;
class TSprite;
class TTooltipBase;

using TTooltipDrawHook = int32_t (*)(TTooltipBase* tooltip, int32_t x, int32_t y, int32_t w, int32_t h);
using TTooltipDimensionHook = TVec2D* (*)(TTooltipBase* tooltip);

class TTooltipBase : public Object {
public:
    static constexpr int32_t STEP_INACTIVE = 1;
    static constexpr int32_t STEP_DWELLING = 2;
    static constexpr int32_t STEP_ACTIVE = 3;
    static constexpr int32_t STEP_FADING_OUT = 4;
    static constexpr int32_t OPTION_DISABLED = 1;
    static constexpr int32_t OPTION_HOVERED = 2;
    static constexpr int32_t OPTION_MANUAL_HOVER_CHECK = 4;
    static constexpr int32_t OPTION_MANUALLY_HOVERED = 8;
    static constexpr int32_t OPTION_NULL_LIFETIME_WHEN_NOT_HOVERED = 16;
    static constexpr int32_t OPTION_HAS_LIFETIME = 32;
    static constexpr int32_t OPTION_WAS_ACTIVE = 64;
    static constexpr int32_t OPTION_PARENT_OVERLAY_ALLOWED = 128;
    static constexpr int32_t OPTION_MIRRORED_RENDER_POSITION = 256;

    TRectangle* area = new TRectangle();
    TVec2D* alignment = nullptr;
    TVec2D* offset = nullptr;
    TRectangle* parentArea = nullptr;
    TVec2D* parentAlignment = nullptr;
    TVec2D* _renderPosition = new TVec2D();
    int64_t _stepStartTime = -1;
    int32_t _stepTime = -1;
    int32_t dwellTime = 250;
    int32_t activeTime = 5000;
    int32_t fadeTime = 100;
    TData* data = new TData();
    String title;
    String content;
    TVec2D* _minTitleDim = nullptr;
    TVec2D* _maxTitleDim = nullptr;
    TVec2D* _minContentDim = nullptr;
    TVec2D* _maxContentDim = nullptr;
    TColor* titleColor = new TColor(50, 50, 50);
    TColor* contentColor = new TColor(50, 50, 50);
    TRectangle* _contentPadding = new TRectangle();  // inset view
    int32_t _options = 0;
    int32_t _step = 0;
    int32_t _contentChanged = 0;
    TTooltipDimensionHook _contentDimension = nullptr;
    TTooltipDrawHook _customDrawBackground = nullptr;
    TTooltipDrawHook _customDrawForeground = nullptr;
    TTooltipDrawHook _customDrawHeader = nullptr;
    TTooltipDrawHook _customDrawContent = nullptr;

    static int32_t sharedDwellTime;
    static int32_t sharedDwellTimeSkipTime;
    static int64_t _lastTooltipActiveTime;
    static TBitmapFont* _useFont;
    static TBitmapFont* _useFontBold;

    // Stores the texts and area; no lifetime, placed centred above the parent area, inactive.
    virtual TTooltipBase* Initialize(const String& title, const String& content, TRectangle* area);
    // "LEFT", "RIGHT", "BOTTOM", anything else top; distance to the parent area.
    virtual void SetOrientationPreset(const String& preset, int32_t distance = 0);
    virtual int32_t HasOption(int32_t bits);
    virtual void SetOption(int32_t bits, int32_t enable = 1);
    // -1: no lifetime.
    virtual void SetActiveTime(int32_t ms);
    // Starts another step now (1), else 0.
    virtual int32_t SetStep(int32_t step);
    virtual int32_t IsStep(int32_t step);
    virtual int32_t IsStepTimeGone();
    virtual TRectangle* GetContentPadding();
    virtual TRectangle* GetScreenRect();
    virtual int32_t GetScreenX();
    virtual int32_t GetScreenY();
    virtual int32_t GetScreenWidth();
    virtual int32_t GetScreenHeight();
    virtual TVec2D* GetOffset();
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    virtual int32_t GetContentWidth();
    virtual int32_t GetContentHeight();
    virtual int32_t GetInnerWidth();
    // Pushes the tooltip inside the screen and, with avoidParent, off its parent area.
    virtual void MoveToVisibleScreenArea(int32_t avoidParent);
    virtual void SetTitle(const String& text);
    virtual int32_t SetContent(const String& text);
    virtual void SetTitleAndContentMinLimits(TVec2D* minTitle, TVec2D* minContent);
    virtual int32_t GetTitleHeight();
    virtual int32_t GetTitleWidth();
    // 0 to 1 through the current step; a step of no length counts as finished.
    virtual float GetStepProgress();
    virtual TBitmapFont* GetFont();
    virtual TBitmapFont* GetFontBold();
    virtual int32_t GetDwellTime();
    virtual void onMouseOver();
    virtual void onMouseOut();
    virtual int32_t StartFadeOut();
    virtual int32_t FinishFadeOut();
    virtual int32_t IsFadingOut();
    virtual int32_t _DrawForeground(int32_t x, int32_t y, int32_t w, int32_t h);
    virtual int32_t _DrawHeader(int32_t x, int32_t y, int32_t w, int32_t h);
    virtual int32_t _DrawContent(int32_t x, int32_t y, int32_t w, int32_t h);
    virtual int32_t _DrawBackground(int32_t x, int32_t y, int32_t w, int32_t h);
    // Draws while active or fading; 1 when drawn.
    virtual int32_t Render(int32_t xOffset = 0, int32_t yOffset = 0);
    // The step machine; 0 when disabled.
    virtual int32_t Update();
    // Active tooltips: the one whose step started earlier sorts last; active before inactive.
    int Compare(Object* other) override;

    static void Describe(TTypeBuilder<TTooltipBase>& t);
};

class TGUITooltipBase : public TTooltipBase {
public:
    static constexpr int32_t ARROW_NONE = 0;
    static constexpr int32_t ARROW_LEFT = 1;
    static constexpr int32_t ARROW_RIGHT = 2;
    static constexpr int32_t ARROW_UP = 3;
    static constexpr int32_t ARROW_DOWN = 4;

    String bgSpriteName = "gfx_gui_tooltip.bg";
    TSprite* _bgSprite = nullptr;
    TRectangle* _effectiveContentPadding = nullptr;
    int32_t _arrowType = ARROW_DOWN;

    static TVec2D* _defaultOffset;

    TTooltipBase* Initialize(const String& title, const String& content, TRectangle* area) override;
    void SetOrientationPreset(const String& preset, int32_t distance = 0) override;
    // Per side the larger of the own padding and the background's nine-patch content border.
    TRectangle* GetContentPadding() override;
    TVec2D* GetOffset() override;
    int32_t Update() override;
    int32_t _DrawBackground(int32_t x, int32_t y, int32_t w, int32_t h) override;
    virtual TSprite* GetBGSprite();
    virtual int32_t _DrawArrow(int32_t x, int32_t y, int32_t w, int32_t h);

    static void Describe(TTypeBuilder<TGUITooltipBase>& t);
};

class TTooltipBaseGroup : public Object {
public:
    TMap* entries = new TMap();  // TLowerString -> tooltip, in key order

    virtual void Add(const String& key, TTooltipBase* tooltip);
    virtual void Add(TLowerString* key, TTooltipBase* tooltip);
    virtual TTooltipBase* Get(const String& key);
    virtual void Update();
    virtual void Render(int32_t xOffset = 0, int32_t yOffset = 0);

    static void Describe(TTypeBuilder<TTooltipBaseGroup>& t) { t.Field("entries", &TTooltipBaseGroup::entries); }
};

void TooltipStartup();
