/*
 * Provides the shared base of the game's screens and the main menu. The main menu builds six
 * buttons in a row on its own GUI state, listens for their clicks and routes each one to a screen
 * fade, a message window, the random game or quitting. While a message window of the main menu's
 * limit is open, the menu's widgets are not updated and lose any hover or press, so a click meant
 * for the window does not also press a button behind it. ReleaseMouseOf and ReleaseMouseOfState
 * perform that release for a widget tree or a whole GUI state.
 */
#include "source/frontend/gamescreen.h"

#include "framework/base/events.h"
#include "framework/base/seededrandom.h"
#include "framework/base/vector.h"
#include "framework/gui/guiobject.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/keymanager.h"
#include "framework/media/soundmanager.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/imagedraw.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"
#include "source/frontend/backgroundstarview.h"
#include "source/frontend/gamegui.h"
#include "source/frontend/gamesprite.h"
#include "source/frontend/gridfader.h"
#include "source/frontend/hud.h"
#include "source/frontend/loadsavewindow.h"
#include "source/frontend/messagewindow.h"
#include "source/frontend/myapp.h"
#include "source/sim/game.h"

namespace {
constexpr int32_t KEY_F8 = 119;
const char* const kQuicksave = "savegames/quicksave.xml";
const char* const kWindowScreen = "mainmenu";  // the screen limit of the main menu's windows

void FadeFrom(TScreen* screen, const String& target) {
    // Every fade started here uses speed 0.2.
    screen->FadeToScreen(GetScreenManager()->Get(target), 0.2f, 1);
}
}  // namespace

void TGameScreen::Render() {}

void ReleaseMouseOf(TGUIobject* widget) {
    if (!widget) return;
    // A text field being edited keeps its pressed look: that comes from the focus, not the mouse.
    const String look = widget->GetState();
    // Only the hover look and an active look held by the mouse are cleared.
    if (look == ".hover" || (look == ".active" && widget->mouseIsDown)) widget->SetState("");
    widget->SetHovered(0);
    widget->mouseIsDown = nullptr;
    widget->mouseIsClicked = nullptr;
    // The same release is applied to each child, depth first.
    if (widget->_children)
        for (Object* child : *widget->_children) ReleaseMouseOf(Cast<TGUIobject>(child));
}

void ReleaseMouseOfState(const String& state) {
    for (Object* o : *GUIManager->List) {
        auto* widget = Cast<TGUIobject>(o);
        // Every widget on the state is released, whether or not the mouse is over it.
        if (widget && GUIManager->IsState(widget, state)) ReleaseMouseOf(widget);
    }
}

TScreen* TScreen_MainMenu::Init(const String& screenName) {
    TScreen::Init(screenName);
    fadeInEffect = new TScreenFaderRectGrid();
    fadeOutEffect = new TScreenFaderRectGrid();
    backgroundStarsPanel = new TBackgroundStarsPanel();

    const String state = lsScreenKey->ToString();
    // Buttons 43 wide at y 160, spaced 49 apart from x 17 (17, 66, ..., 262), all limited to this
    // screen's state.
    auto button = [&](float x, const char* caption) {
        return (new TGameGUIButton())->Create(new TVec2D(x, 160), new TVec2D(43, 17), caption, state);
    };
    guiStartCampaignButton = button(17, "New\nCampaign");
    guiLoadButton = button(66, "Load\nGame");
    guiStartRandomButton = button(115, "Random\nGame");
    guiSkirmishButton = button(164, "Skirmish\nGame");
    guiSettingsButton = button(213, "Settings");
    guiQuitButton = button(262, "Quit");

    // Listeners from an earlier Init are removed first, so a second Init does not make each click
    // fire twice.
    EventManager->unregisterListenersByLinks(_eventListeners);
    _eventListeners = TArray<TLink*>::Create(0);
    for (TGameGUIButton* b : {guiStartCampaignButton, guiLoadButton, guiStartRandomButton, guiSkirmishButton,
                              guiSettingsButton, guiQuitButton})
        _eventListeners->Add(EventManager->registerListenerMethod("guiobject.onclick", this, "onButtonClick", b));
    return this;
}

void TScreen_MainMenu::PrepareStart() {
    TScreen::PrepareStart();
    // Only the caption changes; the button still fades to the campaign menu.
    if (game && game->GetCampaignMapsWon() > 0) guiStartCampaignButton->SetCaption("Continue\nCampaign");
    TSoundManager* sound = GetSoundManager();
    // Music starts only when nothing is playing, so returning from another menu keeps the current
    // track.
    if (!sound->IsPlaying()) sound->PlayMusicPlaylist("menu");
}

void TScreen_MainMenu::Update() {
    backgroundStarsPanel->Update();
    // Read before the windows update: a window closed by this frame's click still holds the
    // widgets back for this frame, so that click does not reach a button.
    const int32_t windowOpen = MessageWindowCollection->HasOpenWindowOn(kWindowScreen);
    MessageWindowCollection->Update(kWindowScreen);
    if (!windowOpen) GUIManager->Update(lsScreenKey->ToString(), -1000, -1000, 3);
    if (KEYMANAGER->isHit(KEY_F8)) LoadGameOrTellThePlayer(kQuicksave, kWindowScreen);
    // Checked again, because F8 or the window update may have opened a window during this frame.
    if (MessageWindowCollection->HasOpenWindowOn(kWindowScreen)) ReleaseMouseOfState(lsScreenKey->ToString());
}

void TScreen_MainMenu::Render() {
    TGraphicsManager* g = GetGraphicsManager();
    float w = float(g->GetWidth()), h = float(g->GetHeight());
    TDrawState& state = GetDrawState();
    state.SetColor(0, 0, 0);
    DrawRect(0, 0, w, h);
    state.SetColor(255, 255, 255);
    backgroundStarsPanel->Render();
    if (titleScreen) {
        if (TImage* image = titleScreen->GetImage()) {
            float iw = float(image->Width()), ih = float(image->Height());
            DrawImagePart(image, 0, 0, 0, iw, ih, image->HandleX(), image->HandleY(), 0, 0, iw, ih);
        }
    }
    // The pixel fonts are registered with style 0: asking with the default style would take the
    // default font's style and miss them.
    if (TBitmapFont* font = GetBitmapFont("pixelfont", 4, 0))
        font->drawBlock(VersionNumberString, 0, h - 6, w - 1, 8, ALIGN_RIGHT_TOP);
    // Widgets are drawn before the windows, so the windows lie on top.
    GUIManager->Draw(lsScreenKey->ToString(), -1000, -1000, 3);
    MessageWindowCollection->Render(kWindowScreen);
}

void TScreen_MainMenu::Kill() {
    // The main menu's windows are removed before the base class's kill.
    MessageWindowCollection->RemoveByScreenLimit(kWindowScreen);
    TGameScreen::Kill();
}

int32_t TScreen_MainMenu::onButtonClick(TEventBase* event) {
    Object* sender = event ? event->GetSender() : nullptr;
    if (!sender) return 0;
    // Half the screen width is passed to the window openers as their centre.
    int32_t centreX = GetGraphicsManager()->GetWidth() / 2;
    if (sender == guiStartRandomButton) StartRandomGame();
    else if (sender == guiStartCampaignButton) FadeFrom(this, "campaignmenu");
    else if (sender == guiSkirmishButton) FadeFrom(this, "skirmishmenu");
    else if (sender == guiQuitButton) {
        // Quit only sets the app's exit flag, and does nothing without an app.
        if (app) app->exitApp = 1;
    } else if (sender == guiSettingsButton) MessageWindowCollection->OpenSettings(centreX);
    else if (sender == guiLoadButton) MessageWindowCollection->OpenLoadMenu(centreX);
    // Always 0, whichever button was pressed.
    return 0;
}

void TScreen_MainMenu::StartRandomGame() {
    // An existing HUD is reset rather than replaced.
    if (hud) hud->Reset();
    else hud = new THud();
    game->Reset();
    game->SetPaused(1);
    // Drawn one after the other: the order is part of the seeded sequence.
    int32_t players = RandRange(2, 6);
    int32_t factor = RandRange(1, 2);
    // For example, 4 players with factor 2 give 4*2 + 4/2 = 10 as the second argument, and 3
    // players with factor 1 give 3 + 1 = 4 because of integer division.
    game->InitNewRandomGame(players, players * factor + players / 2, -1, -1);
    game->Start();
    FadeFrom(this, "ingame");
}

void TScreen_MainMenu::Describe(TTypeBuilder<TScreen_MainMenu>& t) {
    t.Field("guiStartCampaignButton", &TScreen_MainMenu::guiStartCampaignButton)
        .Field("guiStartRandomButton", &TScreen_MainMenu::guiStartRandomButton)
        .Field("guiSkirmishButton", &TScreen_MainMenu::guiSkirmishButton)
        .Field("guiLoadButton", &TScreen_MainMenu::guiLoadButton)
        .Field("guiSettingsButton", &TScreen_MainMenu::guiSettingsButton)
        .Field("guiQuitButton", &TScreen_MainMenu::guiQuitButton)
        .Field("backgroundStarsPanel", &TScreen_MainMenu::backgroundStarsPanel)
        .Field("lsScreenKey", &TScreen_MainMenu::lsScreenKey)
        .Field("_eventListeners", &TScreen_MainMenu::_eventListeners)
        .Method("onButtonClick", &TScreen_MainMenu::onButtonClick);
}

void GameScreenStartup() {
    static bool done = false;
    RunOnce(done, [] {
        // TGameScreen is registered before TScreen_MainMenu, which derives from it.
        RegisterType<TGameScreen, TScreen>("TGameScreen");
        RegisterType<TScreen_MainMenu, TGameScreen>("TScreen_MainMenu");
    });
}
