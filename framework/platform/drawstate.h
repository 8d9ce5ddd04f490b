// The current 2D drawing state: colour and alpha, clear colour, blend mode, rotation, scale,
// origin, handle and viewport. Colours and render-state helpers set it; the renderer reads it
// when it draws. Main thread only. Depends on nothing.
#pragma once
#include <cstdint>

enum class TBlendMode { Mask, Solid, Alpha, Additive, Multiply };

class TDrawState {
public:
    // Drawing colour, each channel 0 to 255.
    void SetColor(int32_t r, int32_t g, int32_t b) {
        _r = r;
        _g = g;
        _b = b;
    }
    void GetColor(int32_t& r, int32_t& g, int32_t& b) const {
        r = _r;
        g = _g;
        b = _b;
    }
    // Drawing alpha, 0 (transparent) to 1 (opaque).
    void SetAlpha(float a) { _alpha = a; }
    float GetAlpha() const { return _alpha; }
    // Colour that clearing fills with.
    void SetClsColor(int32_t r, int32_t g, int32_t b) {
        _clsR = r;
        _clsG = g;
        _clsB = b;
    }
    void GetClsColor(int32_t& r, int32_t& g, int32_t& b) const {
        r = _clsR;
        g = _clsG;
        b = _clsB;
    }
    void SetBlend(TBlendMode mode) { _blend = mode; }
    TBlendMode GetBlend() const { return _blend; }
    // Rotation of drawn items in degrees.
    void SetRotation(float degrees) { _rotation = degrees; }
    float GetRotation() const { return _rotation; }
    void SetScale(float x, float y) {
        _scaleX = x;
        _scaleY = y;
    }
    void GetScale(float& x, float& y) const {
        x = _scaleX;
        y = _scaleY;
    }
    // Offset added to every drawing position.
    void SetOrigin(float x, float y) {
        _originX = x;
        _originY = y;
    }
    void GetOrigin(float& x, float& y) const {
        x = _originX;
        y = _originY;
    }
    // Point of a drawn item that lands on the drawing position.
    void SetHandle(float x, float y) {
        _handleX = x;
        _handleY = y;
    }
    void GetHandle(float& x, float& y) const {
        x = _handleX;
        y = _handleY;
    }
    // Area outside of which nothing is drawn.
    void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
        _vpX = x;
        _vpY = y;
        _vpW = w;
        _vpH = h;
    }
    void GetViewport(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const {
        x = _vpX;
        y = _vpY;
        w = _vpW;
        h = _vpH;
    }

private:
    int32_t _r = 255, _g = 255, _b = 255;
    float _alpha = 1;
    int32_t _clsR = 0, _clsG = 0, _clsB = 0;
    TBlendMode _blend = TBlendMode::Mask;
    float _rotation = 0;
    float _scaleX = 1, _scaleY = 1;
    float _originX = 0, _originY = 0;
    float _handleX = 0, _handleY = 0;
    int32_t _vpX = 0, _vpY = 0, _vpW = 0, _vpH = 0;
};

// The one drawing state of the program.
TDrawState& GetDrawState();
