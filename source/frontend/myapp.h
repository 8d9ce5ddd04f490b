// The game's application: the start function that runs once when the process starts, the
// application class TMyApp (configuration, sound settings, debug keys, palette alternation, the
// game's mouse cursor and screenshots), the world preparation that makes the fonts, the match and
// the screens, and the asset loader TAssets. Depends on the framework's graphical application, the
// configuration, the game palette, the sprite-pack fonts and game sprites, the toasts and the match.
#pragma once
#include <cstdint>

#include "framework/app/graphicalapp.h"
#include "framework/app/screen.h"
#include "framework/platform/string.h"

class TGameSpritePack;

// "v1.0".
extern String VersionNumberString;
// The trimmed build date compiled in from "source/version.txt".
extern String VersionDate;
// VersionNumberString + " Build \"" + VersionDate + "\"".
extern String VersionString;
// The title image as the game sprite pack "titlescreen".
extern TGameSpritePack* titleScreen;

class TMyApp : public TGraphicalApp {
public:
    int32_t designedW = 320;  // the designed (virtual) resolution
    int32_t designedH = 200;
    int32_t windowW = 640;    // the window size when the configuration names none
    int32_t windowH = 400;
    int32_t (*_customPrepareFunction)() = nullptr;  // called at the end of Prepare
    int32_t _screenshotRequested = 0;  // F12 was hit since the last render
    TScreen* _screenOfUpdate = nullptr;  // the current screen when the running update began

    // Arguments, settings, designed resolution, window size, sound, window, loop rates, assets,
    // then the prepare hook. The settings file read after the arguments gives the renderer that
    // is recorded and written back at exit.
    void Prepare() override;
    // GUI frame, toasts, sound, the screen, then Tab (debug texts) and "C" (palette alternation);
    // an F12 hit asks the next render for a screenshot.
    void Update() override;
    // The palette's frame flip, then the framework's render.
    void Render() override;
    // Writes "Storing configuration" and saves the configuration (the player profile is saved when
    // a map is won); the process goes on.
    void ShutDown() override;
    // Nothing.
    void RenderContent() override;
    // The toasts, the game's mouse cursor, then an F12 screenshot of the finished frame.
    void RenderHUD() override;
    // "FPS: ", "UPS: " and "L: " in white in the current image font.
    void RenderDebug() override;
    // Escape ends the program only on the exit screen (the main menu) while it is not fading out,
    // and not in the update in which the menu became current: the other screens use Escape
    // themselves, and a press during a screen change reaches none.
    int32_t ExitAppRequested() override;

    // Volumes and mutes from the configuration; the "default" playlist unless music is muted or
    // playing.
    virtual void ApplySoundSettings();
    // Full screen and window size from the configuration.
    virtual void ApplyConfig();
    // "-opengl" and "-bufferedopengl" (any case) set the renderer; the last one wins.
    virtual void ApplyAppArguments();
    // Saves the designed area to the first free "screenshot_NNN.png": 1 when written; 0 with an
    // error line when the file could not be written.
    virtual int32_t SaveScreenshot();

    static void Describe(TTypeBuilder<TMyApp>& t) {
        t.Field("designedW", &TMyApp::designedW)
            .Field("designedH", &TMyApp::designedH)
            .Field("windowW", &TMyApp::windowW)
            .Field("windowH", &TMyApp::windowH)
            .Internal("_customPrepareFunction", &TMyApp::_customPrepareFunction)
            .Field("_screenshotRequested", &TMyApp::_screenshotRequested, "nosave")
            .Field("_screenOfUpdate", &TMyApp::_screenOfUpdate, "nosave");
    }
};

// The application of the game, made by the start function.
extern TMyApp* app;

// Loads "config/assets.xml" once, waiting for every resource.
class TAssets : public Object {
public:
    int32_t initialized = 0;

    static TAssets* _instance;
    // The singleton, made and initialized on first use.
    static TAssets* GetInstance();
    // Unless done: loads the resource file with forced direct loading, logs "Loaded assets".
    virtual TAssets* Initialize();

    static void Describe(TTypeBuilder<TAssets>& t) { t.Field("initialized", &TAssets::initialized); }
};

TAssets* GetAssets();

// "screenshot_001.png" when free, else "screenshot_" + the first free n from 2 on (three digits at
// least) + ".png", in the working directory.
String NextScreenshotName();

// The prepare hook of the game: pixel fonts, image font, the match with the profile's campaign
// progress, campaigns and screens; the main menu becomes current. Returns 0.
int32_t PrepareGameWorld();

// The start function: module start-up, globals and defaults, the application, then its run.
// Returns 0 when the run has ended and the configuration is saved.
int32_t OstravelMain();

// Registers the classes of this module.
void MyAppStartup();
