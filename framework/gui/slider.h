// The value slider: a nine-patch gauge filled up to the value with a handle on top, in one of four
// directions. The value is the widget's value text read as a number in a range, optionally snapped
// to steps and held inside an inner limit range; it follows the held mouse and announces changes
// with "guiobject.onChangeValue". Depends on guiobject.h and the sprite registry (guitext.h).
#pragma once
#include "framework/gui/guiobject.h"

class TSprite;

class TGUISlider : public TGUIobject {
public:
    static constexpr int32_t VALUETYPE_INTEGER = 0;
    static constexpr int32_t VALUETYPE_FLOAT = 1;
    static constexpr int32_t VALUETYPE_DOUBLE = 2;
    static constexpr int32_t RENDERMODE_CONTINUOUS = 0;
    static constexpr int32_t RENDERMODE_DISCRETE = 1;
    static constexpr int32_t DIRECTION_RIGHT = 0;
    static constexpr int32_t DIRECTION_LEFT = 1;
    static constexpr int32_t DIRECTION_UP = 2;
    static constexpr int32_t DIRECTION_DOWN = 3;

    double minValue = 0, maxValue = 0;
    int32_t valueType = VALUETYPE_INTEGER;
    int32_t limitValue = 0;
    double limitMinValue = 0, limitMaxValue = 0;
    int32_t steps = 0;  // 0 or less: continuous
    String handleSpriteName = "gfx_gui_slider.handle";
    String gaugeSpriteName = "gfx_gui_slider.gauge";
    String gaugeFilledSpriteName = "gfx_gui_slider.gauge.filled";
    int32_t renderMode = RENDERMODE_CONTINUOUS;
    int32_t direction = DIRECTION_RIGHT;
    TSprite* _gaugeSprite = nullptr;
    TSprite* _gaugeFilledSprite = nullptr;
    TSprite* _handleSprite = nullptr;
    TVec2D* _handleDim = new TVec2D();
    TVec2D* _gaugeOffset = new TVec2D(3, 3);
    float _gaugeAlpha = 1.0f;
    int32_t _showFilledGauge = 1;

    // The handle a square of the smaller side; managed. Returns the slider.
    virtual TGUISlider* Create(TVec2D* position, TVec2D* dimension, const String& value,
                               const String& limitState = String());
    virtual void SetMinValue(double v);
    virtual void SetMaxValue(double v);
    virtual void SetValueRange(double minimum, double maximum);
    virtual void SetLimitMinValue(double v);
    virtual void SetLimitMaxValue(double v);
    virtual void SetLimitValueRange(double minimum, double maximum);
    virtual void DisableLimitValue();
    // The limit while active, else the range's end.
    virtual double GetLimitMaxValue();
    virtual double GetLimitMinValue();
    virtual double GetCurrentValue();
    // Value / (max - min) within [0, 1], measured from 0; 0 for 0 over an empty range.
    virtual float GetRelativeValue();
    // Sets (max - min) x f; returns the value.
    virtual double SetRelativeValue(float f);
    // Takes the value from the mouse position on the gauge (or from the place given, where a click
    // was made); triggers "guislider.setValueByMouse".
    virtual void SetValueByMouse(TVec2D* at = nullptr);
    virtual void SetRenderMode(int32_t mode);
    virtual void SetDirection(int32_t d);
    // The sprite getters: the named sprite, else the registry's placeholder.
    virtual TSprite* GetHandleSprite();
    virtual String GetHandleSpriteName();
    virtual TSprite* GetGaugeSprite();
    virtual String GetGaugeSpriteName();
    virtual String GetGaugeFilledSpriteName();
    virtual TSprite* GetGaugeFilledSprite();
    virtual int32_t GetGaugeW();
    virtual int32_t GetGaugeH();
    virtual int32_t GetGaugeOffsetX();
    virtual int32_t GetGaugeOffsetY();
    virtual int32_t GetCurrentStep();
    virtual void DrawGauge(TVec2D* position);
    virtual void DrawGaugeHorizontal(TVec2D* position, int32_t reversed);
    virtual void DrawGaugeVertical(TVec2D* position, int32_t reversed);
    virtual void DrawHandle(TVec2D* position);

    int32_t onClick(TEventBase* event) override;
    String GetValue() override;
    // Clamped, snapped and limited; announced when its text changes.
    void SetValue(const String& text) override;
    void DrawContent() override;
    int32_t Update() override;

    static void Describe(TTypeBuilder<TGUISlider>& t);
};

void SliderStartup();
