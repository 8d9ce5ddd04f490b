// The graphical application: the headless application with a window and the screen system. Its
// preparation opens the window, its start fades the current screen in, every update advances the
// current screen's fade and the screen itself, and every render draws the screen with its layers
// and fade, then the application's own content, debug output and overlay, and flips. Escape ends
// the application unless a screen consumed the key. Depends on app.h, screen.h, the graphics and
// keyboard managers and the bitmap fonts.
#pragma once
#include <cstdint>

#include "framework/app/app.h"

class TGraphicalApp : public TApp {
public:
    int32_t autoCls = 1;              // clear the screen at the start of every render
    float startupFadeInTime = 0.5f;   // seconds of the first screen's fade-in
    int32_t resolutionX = 800;        // window size opened by Prepare
    int32_t resolutionY = 600;

    // Opens the window at the resolution with vertical sync and the display's refresh rate.
    void Prepare() override;
    // Prepares the current screen, if any, and fades it in over startupFadeInTime.
    void Start() override;
    // The current screen's fader, then the screen unless its fade holds it, then the Escape test.
    void Update() override;
    // Clear, the screen with its layers and fade, content, debug output, overlay, flip.
    void Render() override;

    // Whether Escape was hit in this update and no screen consumed it.
    virtual int32_t ExitAppRequested();
    // Empty hooks: drawn after the screen and its fade; the overlay last of all.
    virtual void RenderContent();
    virtual void RenderHUD();
    // "FPS: " and the frames of the last second at (0, 0); drawn while debugLevel is above 0.
    virtual void RenderDebug();

    static void Describe(TTypeBuilder<TGraphicalApp>& t) {
        t.Field("autoCls", &TGraphicalApp::autoCls)
            .Field("startupFadeInTime", &TGraphicalApp::startupFadeInTime)
            .Field("resolutionX", &TGraphicalApp::resolutionX)
            .Field("resolutionY", &TGraphicalApp::resolutionY);
    }
};

// Registers TGraphicalApp.
void GraphicalAppStartup();
