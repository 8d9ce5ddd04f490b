/*
 * Builds the application around the framework's graphical app: window and settings preparation,
 * sound, assets, the per-frame update and HUD, screenshots and the start function. OstravelMain
 * sets the globals, the title and the toasts, creates the app and installs PrepareGameWorld as its
 * custom prepare step. Prepare first applies the arguments, the saved settings and the framework's
 * own preparation, and only then calls that step, so fonts, the game, the front end and the
 * screens are built once a window exists. Update records F12 for RenderHUD, which saves the
 * screenshot at the end of the frame. ShutDown writes the settings back to the file Prepare loads.
 */
#include "source/frontend/myapp.h"

#include "framework/gui/guiobject.h"
#include "source/frontend/gamefrontend.h"

#include <cstdio>

#include "framework/app/imagefont.h"
#include "framework/app/screen.h"
#include "framework/app/toastmessage.h"
#include "framework/base/color.h"
#include "framework/base/deltatimer.h"
#include "framework/base/logger.h"
#include "framework/base/rectangle.h"
#include "framework/base/registry.h"
#include "framework/base/vector.h"
#include "framework/gui/guiobject.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/media/soundmanager.h"
#include "framework/media/virtualgfx.h"
#include "framework/platform/application.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/files.h"
#include "framework/platform/font.h"
#include "framework/platform/graphics.h"
#include "framework/platform/image.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"
#include "framework/platform/stream.h"
#include "source/frontend/campaignprogress.h"
#include "source/frontend/campaignscreen.h"
#include "source/frontend/gameconfig.h"
#include "source/frontend/gamefrontend.h"
#include "source/frontend/gamescreen.h"
#include "source/frontend/gamesprite.h"
#include "source/frontend/hud.h"
#include "source/frontend/ingamescreen.h"
#include "source/frontend/simplesoundsource.h"
#include "source/frontend/skirmishscreen.h"
#include "source/frontend/spritepackfont.h"
#include "source/frontend/startup.h"
#include "source/sim/campaign.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"
#include "source/sim/savegame.h"

String VersionNumberString = "v1.0";
// Filled by OstravelMain from the version file; empty before that.
String VersionDate;
String VersionString;
TGameSpritePack* titleScreen = nullptr;
TMyApp* app = nullptr;
TAssets* TAssets::_instance = nullptr;

namespace {
constexpr int32_t KEY_TAB = 9;
constexpr int32_t KEY_C = 67;
constexpr int32_t KEY_F12 = 123;

// Flushed at once, so the line appears even when stdout is buffered.
void WriteLine(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

String Quoted(const String& text) { return "\"" + text + "\""; }

// The entry of the extended palette (its current shown colour), white when there is none.
void SetPaletteColor(TArray<TGameColor*>* palette, int32_t index) {
    // Checks the collection, the palette, the index and the entry; any miss falls back to white,
    // so the cursor draws even before palettes exist.
    if (GameColorCollection && palette && index >= 0 && index < palette->Length() && (*palette)[index])
        (*palette)[index]->setRGB();
    else
        GetDrawState().SetColor(255, 255, 255);
}

TGameSpritePack* CreateTitleScreen() {
    const String path = "assets/gfx/title_screen.png";
    TImage* image = TImage::Load(path, 0);
    if (!image) {
        // The palette conversion needs an image: the menus then show no title.
        TLogger::Log("CreateTitleScreen", "Title image " + Quoted(path) + " not found. Using an empty image.",
                     LOG_LOADING | LOG_ERROR);
        image = TImage::Create(320, 200, 1, 0);
    }
    auto* pack = new TGameSpritePack();
    pack->Init(image, "titlescreen");
    return pack;
}

void AddToastSpawnPoints() {
    struct Point {
        const char* name;
        float x, y, w, h, ax, ay;
    };
    // Each entry holds a name, the toast area as x, y, w and h, and a 0/1 pair passed as the spawn
    // point's vector. The right-hand points sit at x 245, the bottom ones at y 91.
    const Point points[] = {{"TOPLEFT", 2, 7, 90, 100, 0, 0},
                            {"TOPRIGHT", 245, 7, 90, 100, 1, 0},
                            {"BOTTOMLEFT", 2, 91, 90, 100, 0, 1},
                            {"BOTTOMRIGHT", 245, 91, 90, 100, 1, 1}};
    TToastMessageCollection* toasts = TToastMessageCollection::GetInstance();
    for (const Point& p : points)
        toasts->AddNewSpawnPoint((new TRectangle())->Init(p.x, p.y, p.w, p.h), (new TVec2D())->Init(p.ax, p.ay), p.name);
}

void SetToastDefaults() {
    TToastMessage::defaultDimension = (new TVec2D())->Init(90, 20);
    TToastMessage::defaultLifeTimeBarHeight = 2;
    TArray<TGameColor*>* base = GameColorCollection ? GameColorCollection->basePalette : nullptr;
    // Set only when the base palette has more than 14 entries; otherwise the toast class keeps its
    // own default colour.
    if (base && base->Length() > 14) TToastMessage::defaultLifeTimeBarColor = (*base)[14]->Copy();
    TToastMessage::defaultLifeTimeBarBottomY = 5;
    TToastMessage::defaultTextOffset = (new TVec2D())->Init(3, 3);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TMyApp

void TMyApp::Prepare() {
    ApplyAppArguments();
    GameConfig->LoadFromFile("config/settings.xml");
    // The designed resolution is set before the framework's prepare opens the window.
    GetGraphicsManager()->SetDesignedResolution(designedW, designedH);
    ApplyConfig();
    ApplySoundSettings();
    try {
        TGraphicalApp::Prepare();
    } catch (Object*) {
        // A size the display or the driver cannot give: the default window before giving up. Without
        // a display no size opens, and the missing display has been told already.
        int32_t desktopW = 0, desktopH = 0;
        if ((resolutionX == windowW && resolutionY == windowH) || !DesktopSize(desktopW, desktopH)) throw;
        TLogger::Log("TApp.Prepare()",
                     "No window opens at " + String::FromInt(resolutionX) + " x " + String::FromInt(resolutionY) +
                         ": trying the default size " + String::FromInt(windowW) + " x " + String::FromInt(windowH) +
                         ".",
                     LOG_WARNING);
        // Example: a saved 1920 x 1080 that fails falls back to windowW x windowH; if the retry
        // fails too, its exception propagates.
        resolutionX = windowW;
        resolutionY = windowH;
        TGraphicalApp::Prepare();
    }
    GetDeltaTimer()->Init(30, -1, 60);
    GetAssets();
    // Switched off for preparation; PrepareGameWorld switches it back on.
    autoCls = 0;
    // When started through OstravelMain, this runs PrepareGameWorld.
    if (_customPrepareFunction) _customPrepareFunction();
}

void TMyApp::ApplyAppArguments() {
    // Only arguments starting with '-' are looked at, compared in lower case; unknown flags are
    // ignored. If both renderer flags are given, the later one wins.
    for (const String& argument : *AppArguments()) {
        if (!argument.StartsWith("-")) continue;
        String lower = argument.ToLower();
        int32_t renderer = -1;
        if (lower == "-opengl") {
            TLogger::Log("TApp.ApplyAppArguments()", "Manual Override of renderer: OpenGL", LOG_LOADING);
            renderer = TGraphicsManager::RENDERER_OPENGL;
        } else if (lower == "-bufferedopengl") {
            TLogger::Log("TApp.ApplyAppArguments()", "Manual Override of renderer: Buffered OpenGL", LOG_LOADING);
            renderer = TGraphicsManager::RENDERER_BUFFEREDOPENGL;
        }
        if (renderer < 0) continue;
        GetGraphicsManager()->SetRenderer(renderer);
        GameConfig->renderer = renderer;
    }
}

void TMyApp::ApplyConfig() {
    // Fullscreen is only switched on here, never off.
    if (GameConfig->fullscreen != 0) GetGraphicsManager()->SetFullscreen(1, 1);
    // A width or height of 0 or below in the settings means the default window size.
    resolutionX = GameConfig->screenWidth > 0 ? GameConfig->screenWidth : windowW;
    resolutionY = GameConfig->screenHeight > 0 ? GameConfig->screenHeight : windowH;
}

void TMyApp::ApplySoundSettings() {
    TSoundManager* sound = GetSoundManager();
    // Volumes are percentages: 75 becomes 0.75, and 0 mutes the channel.
    sound->sfxVolume = float(GameConfig->volumeSFX) * 0.01f;
    sound->MuteSfx(GameConfig->volumeSFX == 0);
    sound->SetMusicVolume(float(GameConfig->volumeMusic) * 0.01f);
    sound->MuteMusic(GameConfig->volumeMusic == 0);
    // The default playlist starts only when music is not muted and nothing is playing, so calling
    // this again does not restart the music.
    if (!sound->HasMutedMusic() && !sound->IsPlaying()) sound->PlayMusicPlaylist("default");
}

void TMyApp::Update() {
    GUIManager->StartUpdates();
    TToastMessageCollection::GetInstance()->Update();
    GetSoundManager()->Update();
    // Records the screen that was current before the framework's update, for ExitAppRequested.
    _screenOfUpdate = GetScreenManager()->GetCurrent();
    TGraphicalApp::Update();
    // The keyboard snapshot takes the platform's hit counter, so the render cannot read the hit
    // from the polled input any more: it is kept for the next render here.
    if (KEYMANAGER->isHit(KEY_F12)) _screenshotRequested = 1;
    // Tab toggles debugLevel between 0 and 1.
    if (KEYMANAGER->isHit(KEY_TAB)) debugLevel = 1 - debugLevel;
    if (KEYMANAGER->isHit(KEY_C)) {
        // Prints the state it switches to, then flips the flag.
        WriteLine(TGameColorCollection::alternatePalettes ? "disable paletted image alternation"
                                                          : "enable paletted image alternation");
        TGameColorCollection::alternatePalettes = 1 - TGameColorCollection::alternatePalettes;
    }
    GUIManager->EndUpdates();
}

void TMyApp::Render() {
    // The palette's colours advance before the frame is drawn.
    if (GameColorCollection) GameColorCollection->Update();
    TGraphicalApp::Render();
}

void TMyApp::RenderContent() {}

void TMyApp::RenderHUD() {
    TToastMessageCollection::GetInstance()->Render(0, 0, nullptr);

    float mx = MOUSEMANAGER->GetX(), my = MOUSEMANAGER->GetY();
    TArray<TGameColor*>* extended = GameColorCollection ? GameColorCollection->extendedPalette : nullptr;
    TArray<TGameColor*>* base = GameColorCollection ? GameColorCollection->basePalette : nullptr;
    // The mouse cursor: four two-pixel arms four pixels out in extended entry 135, a 3 x 3 box in
    // base entry 1, then the centre pixel in extended entry 31. The colour is white afterwards.
    SetPaletteColor(extended, 135);
    DrawRect(mx, my - 4, 1, 2);
    DrawRect(mx, my + 3, 1, 2);
    DrawRect(mx - 4, my, 2, 1);
    DrawRect(mx + 3, my, 2, 1);
    SetPaletteColor(base, 1);
    DrawRect(mx - 1, my - 1, 3, 3);
    SetPaletteColor(extended, 31);
    DrawRect(mx, my, 1, 1);
    GetDrawState().SetColor(255, 255, 255);

    // The framework flips right after this: the screenshot is taken from the finished frame while
    // it is still in the back buffer.
    if (_screenshotRequested) {
        // Cleared before saving, so a failed save is not retried on every frame.
        _screenshotRequested = 0;
        SaveScreenshot();
    }
}

void TMyApp::RenderDebug() {
    TDeltaTimer* timer = GetDeltaTimer();
    GetDrawState().SetColor(255, 255, 255);
    DrawImageFontText("FPS: " + String::FromInt(timer->currentFPS), 5, 16);
    DrawImageFontText("UPS: " + String::FromInt(timer->currentUPS), 5, 22);
    DrawImageFontText("L: " + String::FromInt(timer->HasLimitedFPS() ? 1 : 0), 5, 28);
}

// Exit only when the framework asks, the exit screen is current, it was already current when this
// update began, and it is not fading out.
int32_t TMyApp::ExitAppRequested() {
    if (!TGraphicalApp::ExitAppRequested()) return 0;
    TScreenManager* screens = GetScreenManager();
    TScreen* current = screens->GetCurrent();
    if (current != screens->GetExit()) return 0;
    // The menu became current in this update, when the fade-out of the screen before it ended: the
    // Escape was that screen's, which uses it itself but is not updated again after its fade.
    if (current != _screenOfUpdate) return 0;
    TScreenFader* fader = current ? current->GetFadingEffect() : nullptr;
    return fader && fader->fadeOut ? 0 : 1;
}

void TMyApp::ShutDown() {
    WriteLine("Storing configuration");
    GameConfig->SaveToFile("config/settings.xml");
}

String NextScreenshotName() {
    String name = "screenshot_001.png";
    // Counts up from 2 until a name is free: with _001 and _002 present, _003 is returned. Numbers
    // above 999 get four digits.
    for (int32_t n = 2; FileType(name) != 0; ++n) {
        String digits = String::FromInt(n);
        while (digits.Length() < 3) digits = "0" + digits;
        name = "screenshot_" + digits + ".png";
    }
    return name;
}

int32_t TMyApp::SaveScreenshot() {
    String file = NextScreenshotName();
    // The virtual screen is grabbed, converted to 24-bit RGB and saved as a PNG; a failed grab,
    // conversion or save logs an error and returns 0.
    TPixmap* grab = VirtualGrabPixmap(0, 0, VirtualWidth(), VirtualHeight());
    TPixmap* rgb = grab ? grab->Convert(PF_RGB888) : nullptr;
    if (!rgb || !rgb->SavePNG(file, 5)) {
        TLogger::Log("App.SaveScreenshot", "Screenshot could not be saved as " + Quoted(file), LOG_ERROR);
        return 0;
    }
    TLogger::Log("App.SaveScreenshot", "Screenshot saved as " + Quoted(file), LOG_INFO);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// TAssets

TAssets* TAssets::GetInstance() {
    // Created and initialized on first use.
    if (!_instance) {
        _instance = new TAssets();
        _instance->Initialize();
    }
    return _instance;
}

TAssets* GetAssets() { return TAssets::GetInstance(); }

TAssets* TAssets::Initialize() {
    // Returns at once after the first run, so the asset registry file is read only once.
    if (initialized) return this;
    (new TRegistryLoader())->LoadFromXML("config/assets.xml", 1);
    initialized = 1;
    TLogger::Log("TAssets.Initialize", "Loaded assets", LOG_LOADING);
    return this;
}

// ---------------------------------------------------------------------------------------------
// World preparation and the start function

int32_t PrepareGameWorld() {
    // Turns autoCls back on; Prepare switched it off.
    app->autoCls = 1;
    GetDrawState().SetBlend(TBlendMode::Mask);

    // Three sprite-pack bitmap fonts: pixelfont, pixelfont.yellow and pixelfont.gray, each with
    // line height factor 1.4.
    for (const char* variant : {"", ".yellow", ".gray"}) {
        TBitmapFont* font = (new TSpritePackBitmapFont())
                                ->Create(String("pixelfont") + variant, String("pixelfontsprite") + variant, 4, 0, -1, 1.0f);
        font->lineHeightModifier = 1.4f;
        GetBitmapFontManager()->AddFont(font);
    }

    // A missing font file leaves the current font as it is.
    if (TFont* imageFont = TFont::Load("assets/fonts/pzim3x5_fixed.ttf", 10, 0)) SetCurrentFont(imageFont);

    hud = new THud();
    game = new TGame();
    TakeCampaignProgressFromProfile();
    SetMatchFrontEnd(new TGameFrontEnd());
    GetCampaignCollection()->LoadCampaignsInDirectory("assets/maps");

    TScreenManager* screens = GetScreenManager();
    screens->Set((new TScreen_MainMenu())->Init("mainmenu"));
    screens->Set((new TScreen_InGame())->Init("ingame"));
    screens->Set((new TScreen_SkirmishMenu())->Init("skirmishmenu"));
    screens->Set((new TScreen_CampaignMenu())->Init("campaignmenu"));
    // The main menu is the first screen shown.
    screens->SetCurrent(screens->Get("mainmenu"));

    GetGraphicsManager()->SetVSync(1);
    return 0;
}

int32_t OstravelMain() {
    // Type registration and game defaults come before any game object is made.
    FrontendStartup();
    SetGameDefaults();

    VersionDate = LoadText("source/version.txt").Trim();
    // Joins the number with the trimmed text of the version file in quotes; saved games are
    // stamped with both.
    VersionString = VersionNumberString + " Build \"" + VersionDate + "\"";
    TSaveGame::versionString = VersionString;
    TSaveGame::versionDate = VersionDate;
    TGameColorCollection::alternatePalettes = 1;
    titleScreen = CreateTitleScreen();
    AddToastSpawnPoints();
    SetToastDefaults();

    app = new TMyApp();
    SimpleSoundSource = TSimpleSoundSource::Create();

    // Must be set before Init and Run, which prepare the app.
    app->_customPrepareFunction = &PrepareGameWorld;
    app->Init(30, 30, 60);
    app->SetTitle("Ostravel " + VersionString);
    app->Run();
    return 0;
}

void MyAppStartup() {
    static bool done = false;
    RunOnce(done, [] {
        // TMyApp is registered under TGraphicalApp, the class it extends.
        RegisterType<TMyApp, TGraphicalApp>("TMyApp");
        RegisterType<TAssets, Object>("TAssets");
    });
}
