// Screens and faders: the application shows one screen at a time; a screen is a named object with
// its own update and render, background and foreground layers and two faders. The screen manager
// keeps the screens by name and knows the current, the next and the exit screen. Screens change
// only through fades: the current screen fades out, is killed, the next one is prepared (and so
// becomes current) and fades in. Depends on layer.h, the loop timer, rectangles and the graphics
// manager.
#pragma once
#include <cstdint>

#include "framework/base/rectangle.h"
#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TScreen;

class TScreenManager : public Object {
public:
    TStringMap* screens = new TStringMap();  // upper-cased name -> screen
    TScreen* currentScreen = nullptr;
    TScreen* nextScreen = nullptr;
    TScreen* exitScreen = nullptr;

    static TScreenManager* _instance;

    // Becomes the instance; throws "Multiple TScreenManager not allowed" when there is one already.
    TScreenManager();
    // The manager, made on first use.
    static TScreenManager* GetInstance();
    // Stores the screen under the upper-cased name (empty: its own name), replacing one stored there.
    virtual void Set(TScreen* screen, const String& name = String());
    // The screen stored under the upper-cased name, or null.
    virtual TScreen* Get(const String& name);
    // Makes the screen current; the first screen made current while there is no exit screen also
    // becomes the exit screen.
    virtual void SetCurrent(TScreen* screen);
    virtual TScreen* GetCurrent();
    virtual void SetNext(TScreen* screen);
    virtual TScreen* GetNext();
    virtual void SetExit(TScreen* screen);
    virtual TScreen* GetExit();

    static void Describe(TTypeBuilder<TScreenManager>& t) {
        t.Field("screens", &TScreenManager::screens)
            .Field("currentScreen", &TScreenManager::currentScreen)
            .Field("nextScreen", &TScreenManager::nextScreen)
            .Field("exitScreen", &TScreenManager::exitScreen);
    }
};

// The layout check builds managers in place; they never become the instance.
template <> Object* ConstructInstanceAt<TScreenManager>(void* p);

// The screen manager (TScreenManager::GetInstance).
TScreenManager* GetScreenManager();

// A fade over the screen: covers it (fade-out) or uncovers it (fade-in) over a duration counted in
// update steps; the plain fader draws a black rectangle of rising or falling alpha.
class TScreenFader : public Object {
public:
    float duration = 0;            // seconds
    float timeGone = 0;            // seconds, advanced by the loop timer's update period
    int32_t fadeOut = 1;           // 1 covers the screen, 0 uncovers it
    int32_t active = 0;
    TRectangle* _area = nullptr;   // made on first use
    int32_t allowScreenUpdate = 1; // whether the screen keeps being updated meanwhile

    // Ignored while active; otherwise starts the fade from 0.
    virtual void Start(float duration, int32_t fadeOut, int32_t allowScreenUpdate);
    virtual void Stop();
    // The area, made on first use as the graphics manager's whole drawing area.
    virtual TRectangle* GetArea();
    virtual void SetArea(TRectangle* area);
    // timeGone / duration within 0 to 1; 1 while both are 0.
    virtual float GetProgress();
    // One update step while active: once the time is strictly past the duration, stops and tells the
    // current screen that its fade-out or fade-in has ended.
    virtual void Update();
    // Draws the effect for the current progress; nothing while inactive.
    virtual void Render();

    static void Describe(TTypeBuilder<TScreenFader>& t) {
        t.Field("duration", &TScreenFader::duration)
            .Field("timeGone", &TScreenFader::timeGone)
            .Field("fadeOut", &TScreenFader::fadeOut)
            .Field("active", &TScreenFader::active)
            .Field("_area", &TScreenFader::_area)
            .Field("allowScreenUpdate", &TScreenFader::allowScreenUpdate);
    }
};

// A fader that closes four black rectangles from the corners of its area towards the centre.
class TScreenFaderClosingRects : public TScreenFader {
public:
    void Render() override;
};

class TScreen : public Object {
public:
    String name;
    String backScreenName;  // where Back goes; "exit" is the exit screen
    TList* layers = new TList();  // expected in ascending zIndex
    TScreenFader* fadeInEffect = new TScreenFader();
    TScreenFader* fadeOutEffect = nullptr;  // null: the fade-in effect fades out too
    int32_t autoFadeIn = 0;         // the next PrepareStart starts a fade-in
    float autoFadeDuration = 0.2f;  // seconds of that fade-in

    // Sets the name and runs Setup. Returns the screen.
    virtual TScreen* Init(const String& name);
    // Empty hook for subclasses.
    virtual void Setup();
    virtual String GetName();
    // Registers the screen under its name, makes it current and, with autoFadeIn, fades it in.
    virtual void PrepareStart();
    // The layers with negative zIndex from the front of the list, at (0, 0).
    virtual void RenderBackgroundLayers();
    // Every layer with zIndex 0 or above, at (0, 0).
    virtual void RenderForegroundLayers();
    // Abstract: every concrete screen draws and updates itself.
    virtual void Render();
    virtual void Update();
    // Fades to the screen named backScreenName ("exit": the exit screen in 0.2 s); nothing when
    // there is no such screen.
    virtual void Back(float duration, int32_t allowScreenUpdate);
    // A fade-out has ended: stops the fade-out effect, kills this screen and prepares the next one.
    virtual void RunAfterFadeOut();
    // A fade-in has ended; nothing here.
    virtual void RunAfterFadeIn();
    // Empty hooks: subclasses remove their widgets and listeners, or draw more.
    virtual void Kill();
    virtual void ExtraRender();
    virtual void DebugRender();
    // Empty hook, called on both screens when a fade between them starts.
    virtual void AdjustFadeEffects(TScreen* fadeFrom, TScreen* fadeTo);
    // The active fade-in effect, else the active fade-out effect, else null.
    virtual TScreenFader* GetFadingEffect();
    virtual int32_t IsFading();
    // Fades in over the duration (negative: autoFadeDuration) and clears autoFadeIn.
    virtual void FadeIn(float duration);
    // Fades out and on to the target (null: the exit screen), which then fades in over the same
    // duration; ignored while this screen fades or when there is no screen to go to.
    virtual void FadeToScreen(TScreen* target, float duration, int32_t allowScreenUpdate);

    // "TScreen:" + name.
    String ToString() override;

    static void Describe(TTypeBuilder<TScreen>& t) {
        t.Field("name", &TScreen::name)
            .Field("backScreenName", &TScreen::backScreenName)
            .Field("layers", &TScreen::layers)
            .Field("fadeInEffect", &TScreen::fadeInEffect)
            .Field("fadeOutEffect", &TScreen::fadeOutEffect)
            .Field("autoFadeIn", &TScreen::autoFadeIn)
            .Field("autoFadeDuration", &TScreen::autoFadeDuration);
    }
};

// Registers the screen and fader classes and clears the manager instance.
void ScreenStartup();
