/*
 * Builds the settings window's widgets inside one panel, fills them from GameConfig when the
 * window opens, and on every update copies the slider values into GameConfig and applies them at
 * once. The preset buttons only rewrite the size inputs and the full-screen box. Size and
 * full-screen changes reach the graphics only in Close. Update ends the window by running Close
 * before Destroy, so the inputs are read while the widgets are still registered. Each update and
 * render places the panel by the window's current area, and each render also places the label
 * column that way.
 */
#include "source/frontend/settingswindow.h"

#include <initializer_list>

#include "framework/base/logger.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/platform/startup.h"
#include "source/frontend/gameconfig.h"
#include "source/frontend/myapp.h"

namespace {

constexpr int32_t KEY_ESCAPE = 27;
// How long Escape stays blocked after the window has been closed, in milliseconds.
constexpr int32_t ESCAPE_BLOCK_MS = 200;

// Adds the widget to the container and returns it, so each widget is created, attached and stored
// in one assignment.
template <class W>
W* InContainer(TGUIPanel* container, W* widget) {
    container->AddChild(widget);
    return widget;
}

// A volume of 0 reads "muted"; any other value, for example 35, reads "35 %".
String VolumeText(int32_t volume) { return volume == 0 ? String("muted") : String::FromInt(volume) + " %"; }

}  // namespace

TMessageWindow_Settings::TMessageWindow_Settings() {
    lsGUIkey = TLowerString::Create("MessageWindowSettings");
    firstRender = 1;
    // The area is still empty here: the widgets are laid out from (15, 10).
    startX = int32_t(area->GetX() + 15);
    startY = int32_t(area->GetY() + 10);
    caption = "Settings";

    container = (new TGUIPanel())->Create(new TVec2D(float(startX), float(startY)), new TVec2D(300, 300),
                                          lsGUIkey->ToString());
    const float y = float(startY);
    sliderSFXVolume = InContainer(container, (new TGameGUISlider())->Create(new TVec2D(55, y), new TVec2D(50, 10), "10"));
    // The range 0 to 100 matches the percentage shown by VolumeText.
    sliderSFXVolume->SetValueRange(0, 100);
    sliderMusicVolume =
        InContainer(container, (new TGameGUISlider())->Create(new TVec2D(55, y + 20), new TVec2D(50, 10), "10"));
    sliderMusicVolume->SetValueRange(0, 100);
    inputResolutionX =
        InContainer(container, (new TGameGUIInput())->Create(new TVec2D(55, y + 50), new TVec2D(35, 14), "640", 4));
    inputResolutionY =
        InContainer(container, (new TGameGUIInput())->Create(new TVec2D(102, y + 50), new TVec2D(35, 14), "400", 4));
    buttonPreset1 =
        InContainer(container, (new TGameGUIButton())->Create(new TVec2D(55, y + 66), new TVec2D(19, 14), "x1"));
    buttonPreset2 =
        InContainer(container, (new TGameGUIButton())->Create(new TVec2D(76, y + 66), new TVec2D(19, 14), "x2"));
    buttonPreset3 =
        InContainer(container, (new TGameGUIButton())->Create(new TVec2D(97, y + 66), new TVec2D(19, 14), "x3"));
    buttonPreset4 =
        InContainer(container, (new TGameGUIButton())->Create(new TVec2D(118, y + 66), new TVec2D(19, 14), "x4"));
    checkboxFullscreen = InContainer(
        container, (new TGameGUICheckbox())->Create(new TVec2D(55, y + 82), new TVec2D(120, 12), "Fullscreen"));
    buttonDone =
        InContainer(container, (new TGameGUIButton())->Create(new TVec2D(28, y + 102), new TVec2D(80, 17), "DONE"));
}

void TMessageWindow_Settings::Destroy() {
    // The panel is removed along with each of its children before the base class marks the window
    // destroyed.
    for (TGUIobject* widget : std::initializer_list<TGUIobject*>{
             container, checkboxFullscreen, sliderSFXVolume, sliderMusicVolume, inputResolutionX, inputResolutionY,
             buttonPreset1, buttonPreset2, buttonPreset3, buttonPreset4, buttonDone})
        GUIManager->Remove(widget);
    TMessageWindow::Destroy();
}

void TMessageWindow_Settings::Open() {
    checkboxFullscreen->SetChecked(GameConfig->fullscreen, 1);
    // A configured width of 0 or less counts as none, so the application's window width is shown
    // instead (640 unless changed).
    inputResolutionX->SetValue(String::FromInt(GameConfig->screenWidth > 0 ? GameConfig->screenWidth : app->windowW));
    inputResolutionY->SetValue(String::FromInt(GameConfig->screenHeight > 0 ? GameConfig->screenHeight : app->windowH));
    sliderMusicVolume->SetValue(String::FromInt(GameConfig->volumeMusic));
    sliderSFXVolume->SetValue(String::FromInt(GameConfig->volumeSFX));
    TMessageWindow::Open();
}

void TMessageWindow_Settings::Close() {
    // Text that is not a number gives 0 here, and a 0 side skips the size change below; for
    // example, "800" by "" leaves the size alone, but a full-screen change is still applied.
    const int32_t w = inputResolutionX->GetValue().ToInt();
    const int32_t h = inputResolutionY->GetValue().ToInt();
    TGraphicsManager* graphics = GetGraphicsManager();
    bool restart = false;
    // Only a size that differs from the current resolution goes on, so closing with unchanged
    // inputs triggers no restart.
    if (w != 0 && h != 0 && (w != app->resolutionX || h != app->resolutionY)) {
        // No window opens at a negative size, and a failed restart ends the program before the
        // configuration is saved.
        if (w < 0 || h < 0) {
            TLogger::Log("TMessageWindow_Settings.Close()",
                         "Window size " + String::FromInt(w) + " x " + String::FromInt(h) + " cannot be opened; keeping " +
                             String::FromInt(app->resolutionX) + " x " + String::FromInt(app->resolutionY) + ".",
                         LOG_WARNING);
        } else {
            app->resolutionX = w;
            app->resolutionY = h;
            // The default window size stays recorded as no size.
            if (!(GameConfig->screenWidth == 0 && w == app->windowW)) GameConfig->screenWidth = w;
            if (!(GameConfig->screenHeight == 0 && h == app->windowH)) GameConfig->screenHeight = h;
            graphics->SetResolution(w, h);
            restart = true;
        }
    }
    const int32_t fullscreen = checkboxFullscreen->IsChecked();
    // Full screen is checked independently of the size; either change sets restart, and the
    // graphics are initialised once for both.
    if (fullscreen != GameConfig->fullscreen) {
        GameConfig->fullscreen = fullscreen;
        graphics->SetFullscreen(fullscreen, 0);
        restart = true;
    }
    if (restart) graphics->InitGraphics();
}

int32_t TMessageWindow_Settings::Update() {
    // Moved to 20 right and 10 below the window's corner before the GUI manager updates the
    // widgets under this window's key.
    container->SetPosition(float(area->GetIntX() + 20), float(area->GetIntY() + 10));
    checkboxFullscreen->Resize(-1, -1);
    GUIManager->Update(lsGUIkey->ToString(), -1000, -1000, 3);

    // The volumes are stored and applied on every update, not only on close, which makes them take
    // effect while the window is open.
    GameConfig->volumeMusic = sliderMusicVolume->GetValue().ToInt();
    GameConfig->volumeSFX = sliderSFXVolume->GetValue().ToInt();
    app->ApplySoundSettings();

    struct Preset {
        TGameGUIButton* button;
        const char* width;
        const char* height;
        bool clearsFullscreen;
    };
    // For example, "x2" sets 640 by 400 and unchecks full screen, while "x1" sets 320 by 200 and
    // leaves the box as it is.
    const Preset presets[] = {{buttonPreset1, "320", "200", false},
                              {buttonPreset2, "640", "400", true},
                              {buttonPreset3, "960", "600", true},
                              {buttonPreset4, "1280", "800", true}};
    for (const Preset& preset : presets) {
        if (!preset.button->isClicked()) continue;
        preset.button->mouseIsClicked = nullptr;
        inputResolutionX->SetValue(preset.width);
        inputResolutionY->SetValue(preset.height);
        if (preset.clearsFullscreen) checkboxFullscreen->SetChecked(0, 1);
    }

    // Escape is reset and blocked before closing; the mouse buttons are reset after Destroy, and 0
    // is returned without running the base update.
    if (buttonDone->isClicked() || MOUSEMANAGER->isHit(2) || KEYMANAGER->isHit(KEY_ESCAPE)) {
        KEYMANAGER->resetKey(KEY_ESCAPE);
        KEYMANAGER->blockKey(KEY_ESCAPE, ESCAPE_BLOCK_MS);
        Close();
        Destroy();
        MOUSEMANAGER->ResetKey(1);
        MOUSEMANAGER->ResetKey(2);
        return 0;
    }
    return TMessageWindow::Update();
}

void TMessageWindow_Settings::Render(float xOffset, float yOffset) {
    // The checkbox is sized on the first draw too, not only in Update.
    if (firstRender) {
        checkboxFullscreen->Resize(-1, -1);
        firstRender = 0;
    }
    container->SetPosition(float(area->GetIntX() + 20), float(area->GetIntY() + 10));
    // The label column is set here on every render, 12 right and 20 below the window's corner, so
    // the values from the constructor are replaced before any label is drawn.
    startY = area->GetIntY() + 20;
    startX = area->GetIntX() + 12;
    TMessageWindow::Render(xOffset, yOffset);
    GUIManager->Draw(lsGUIkey->ToString(), -1000, -1000, 3);

    // Without the "small" font the labels are skipped, but the frame and widgets have already been
    // drawn.
    TBitmapFont* font = GetBitmapFont("small", -1, -1);
    if (!font) return;
    const float x = float(startX), y = float(startY);
    font->draw("SFX Volume:", x, y + 1, nullptr, 1);
    font->draw(VolumeText(sliderSFXVolume->GetValue().ToInt()), x + 116, y + 1, nullptr, 1);
    font->draw("Music Volume:", x, y + 21, nullptr, 1);
    font->draw(VolumeText(sliderMusicVolume->GetValue().ToInt()), x + 116, y + 21, nullptr, 1);
    font->draw("Resolution:", x, y + 53, nullptr, 1);
    font->draw("x", x + 101, y + 53, nullptr, 1);
}

void SettingsWindowStartup() {
    static bool done = false;
    // The static flag makes the type register only once, however often this is called.
    RunOnce(done, [] {
        RegisterType<TMessageWindow_Settings, TMessageWindow>("TMessageWindow_Settings");
    });
}
