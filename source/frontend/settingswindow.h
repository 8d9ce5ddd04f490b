// The settings window: the sound-effect and music volumes (live while the window is open), the
// window size with four presets and full-screen mode (applied when it closes, restarting the
// graphics). It edits GameConfig directly; the file is written at shutdown. Depends on the message
// windows, the game-styled widgets, the configuration and the application.
#pragma once
#include <cstdint>

#include "framework/base/lowerstring.h"
#include "framework/gui/panel.h"
#include "source/frontend/gamegui.h"
#include "source/frontend/messagewindow.h"

class TMessageWindow_Settings : public TMessageWindow {
public:
    TGameGUICheckbox* checkboxFullscreen = nullptr;
    TGameGUISlider* sliderSFXVolume = nullptr;    // 0 to 100
    TGameGUISlider* sliderMusicVolume = nullptr;  // 0 to 100
    TGameGUIInput* inputResolutionX = nullptr;
    TGameGUIInput* inputResolutionY = nullptr;
    TGameGUIButton* buttonPreset1 = nullptr;  // "x1" .. "x4"
    TGameGUIButton* buttonPreset2 = nullptr;
    TGameGUIButton* buttonPreset3 = nullptr;
    TGameGUIButton* buttonPreset4 = nullptr;
    TGameGUIButton* buttonDone = nullptr;
    TGUIPanel* container = nullptr;  // parent of every widget above
    TLowerString* lsGUIkey = nullptr;  // the GUI state of the window's widgets
    int32_t startY = 0;  // top-left corner of the label column, screen pixels (set by Render)
    int32_t startX = 0;
    int32_t firstRender = 1;

    // The widgets in their container, with the default values.
    TMessageWindow_Settings();

    // Removes the widgets from the GUI manager, then marks the window destroyed.
    void Destroy() override;
    // Shows the configuration: full screen, window size (the application's default size when the
    // configuration names none) and the volumes.
    void Open() override;
    // Applies a changed window size and full-screen state and restarts the graphics for them.
    // A size with a side that is 0 (or no number) or negative is not applied.
    void Close() override;
    // The widgets, the live volumes, the presets; DONE, a right click or Escape closes the window.
    int32_t Update() override;
    // The frame, the widgets and the labels with the volumes ("muted" at 0).
    void Render(float xOffset, float yOffset) override;

    static void Describe(TTypeBuilder<TMessageWindow_Settings>& t) {
        t.Field("checkboxFullscreen", &TMessageWindow_Settings::checkboxFullscreen)
            .Field("sliderSFXVolume", &TMessageWindow_Settings::sliderSFXVolume)
            .Field("sliderMusicVolume", &TMessageWindow_Settings::sliderMusicVolume)
            .Field("inputResolutionX", &TMessageWindow_Settings::inputResolutionX)
            .Field("inputResolutionY", &TMessageWindow_Settings::inputResolutionY)
            .Field("buttonPreset1", &TMessageWindow_Settings::buttonPreset1)
            .Field("buttonPreset2", &TMessageWindow_Settings::buttonPreset2)
            .Field("buttonPreset3", &TMessageWindow_Settings::buttonPreset3)
            .Field("buttonPreset4", &TMessageWindow_Settings::buttonPreset4)
            .Field("buttonDone", &TMessageWindow_Settings::buttonDone)
            .Field("container", &TMessageWindow_Settings::container)
            .Field("lsGUIkey", &TMessageWindow_Settings::lsGUIkey)
            .Field("startY", &TMessageWindow_Settings::startY)
            .Field("startX", &TMessageWindow_Settings::startX)
            .Field("firstRender", &TMessageWindow_Settings::firstRender);
    }
};

// Registers the class.
void SettingsWindowStartup();
