/*
 * Implements the modal window base and the one stack that holds the windows. Each frame a screen
 * passes its name to the stack's Update, which runs the windows shown on that screen from the top
 * down and then drops those their own Update marked destroyed. Render then draws the same windows
 * from the bottom up, so the top one lands last. The Open factories look for a window of the same
 * class with Find and either raise it or leave it alone; otherwise Place sizes the new window,
 * sets its screen limit, calls Open and pushes it. MessageWindowStartup must run first, because
 * the global stack pointer starts out null.
 */
#include "source/frontend/messagewindow.h"

#include "framework/app/screen.h"
#include "framework/base/events.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/keymanager.h"
#include "framework/media/sprite.h"
#include "framework/media/spriteloader.h"
#include "framework/platform/startup.h"
#include "source/frontend/gamestatswindow.h"
#include "source/frontend/ingamemenu.h"
#include "source/frontend/loadsavewindow.h"
#include "source/frontend/matchwindows.h"
#include "source/frontend/settingswindow.h"
#include "source/frontend/simplemessage.h"
#include "source/frontend/upgradewindow.h"
#include "source/sim/gamecolor.h"
#include "source/sim/planet.h"
#include "source/sim/space.h"

// Null until MessageWindowStartup creates the stack.
TMessageWindowCollection* MessageWindowCollection = nullptr;

namespace {

constexpr int32_t KEY_ESCAPE = 27;
// Blocking Escape for 200 ms after a window closes on it keeps that same press away from whatever
// else reads Escape right afterwards.
constexpr int32_t ESCAPE_BLOCK_MS = 200;
// Half of 171 rounded down, so a window's centre lands on the given x.
constexpr int32_t CENTRED_WIDTH_HALF = 85;
constexpr int32_t OVER_SPACE_VIEW_X = 44;

// Returns the palette entry when the colour collection exists, the index is in range and the entry
// is set; otherwise it returns a colour made from r, g and b, so captions still draw before the
// palette is loaded.
const TColor* BaseColour(int32_t index, int32_t r, int32_t g, int32_t b) {
    if (GameColorCollection && index < Len(GameColorCollection->basePalette)) {
        if (TGameColor* entry = (*GameColorCollection->basePalette)[index]) return entry;
    }
    return TColor::Create(r, g, b);
}

// An empty name when no screen is current; the factories use it as the screen limit, and an empty
// limit shows the window on every screen.
String CurrentScreenName() {
    TScreen* screen = GetScreenManager()->GetCurrent();
    return screen ? screen->GetName() : String();
}

// Whether the stack's update and render of that screen take the window (every window for an empty name).
bool ShownOn(TMessageWindow* window, const String& screenName) {
    return screenName.IsEmpty() || window->screenLimit.IsEmpty() || window->screenLimit == screenName;
}

}  // namespace

int32_t MessageWindowCentredX(int32_t centreX) {
    // A centreX of 160 gives 160 - 85 = 75, so the window covers x 75 to 245; -1 is not a
    // coordinate and always yields 44.
    return centreX == -1 ? OVER_SPACE_VIEW_X : centreX - CENTRED_WIDTH_HALF;
}

// --- TMessageWindow ---

void TMessageWindow::Destroy() {
    // The listeners go at once, but the window stays on the stack until the stack's next Update
    // filters flagged windows out or RemoveMessageWindow erases it.
    EventManager->unregisterListenersByLinks(_eventListeners);
    // A fresh empty array means a second Destroy has nothing left to unregister.
    _eventListeners = TArray<TLink*>::Create(0);
    _destroyed = 1;
}

void TMessageWindow::Open() {}

void TMessageWindow::Close() {}

// The base behaviour: Escape closes and destroys the window. The method returns 1 whether or not
// it closed.
int32_t TMessageWindow::Update() {
    if (KEYMANAGER->isHit(KEY_ESCAPE)) {
        Close();
        Destroy();
        // Clearing the hit keeps lower windows in the same top-down pass from closing on the same
        // press.
        KEYMANAGER->resetKey(KEY_ESCAPE);
        KEYMANAGER->blockKey(KEY_ESCAPE, ESCAPE_BLOCK_MS);
    }
    return 1;
}

void TMessageWindow::Render(float xOffset, float yOffset) {
    bool hasCaption = !caption.IsEmpty();
    float x = area->position->x, y = area->position->y;
    float w = area->dimension->x, h = area->dimension->y;
    if (TSprite* bg = GetSpriteFromRegistry(hasCaption ? "messagewindow.big.bg" : "messagewindow.bg")) {
        // Positions are cut to whole pixels. The offsets and animOffset move only the background;
        // the caption below uses the bare area position.
        bg->DrawArea(float(int32_t(x + xOffset + animOffset->x)), float(int32_t(y + yOffset + animOffset->y)),
                     float(int32_t(w)), float(int32_t(h)), -1, 0, nullptr, 0);
    }
    if (!hasCaption) return;
    TBitmapFont* font = GetBitmapFont("small", -1, 1);
    if (!font) return;
    float ix = float(int32_t(x)), iy = float(int32_t(y)), iw = float(int32_t(w));
    // The caption is drawn twice: in palette entry 0 one pixel lower as a shadow, then in entry 1
    // on top. Without a palette these are black and white.
    font->drawBlock(caption, ix, iy + 5, iw - 2, 20, ALIGN_CENTER_TOP, BaseColour(0, 0, 0, 0));
    font->drawBlock(caption, ix, iy + 4, iw - 2, 20, ALIGN_CENTER_TOP, BaseColour(1, 255, 255, 255));
}

// --- TMessageWindowCollection ---

void TMessageWindowCollection::Reset() {
    // Destroy only, without Close, so state that a window restores in Close, such as the level
    // start's pause, is not restored here.
    for (int32_t i = 0; i < Len(windows); ++i) (*windows)[i]->Destroy();
    windows = TArray<TMessageWindow*>::Create(0);
}

void TMessageWindowCollection::RemoveByScreenLimit(const String& screenName) {
    // An exact name match, so windows with an empty limit survive unless the given name is empty
    // as well.
    auto* kept = TArray<TMessageWindow*>::Create(0);
    for (int32_t i = 0; i < Len(windows); ++i) {
        TMessageWindow* window = (*windows)[i];
        if (window->screenLimit == screenName) {
            window->Destroy();
        } else {
            kept->Add(window);
        }
    }
    windows = kept;
}

// Also counts windows that are destroyed but not yet dropped, since dropping waits for the next
// Update.
int32_t TMessageWindowCollection::HasOpenModalWindow() { return Len(windows) > 0 ? 1 : 0; }

int32_t TMessageWindowCollection::HasOpenWindowOn(const String& screenName) {
    for (int32_t i = 0; i < Len(windows); ++i) {
        if (ShownOn((*windows)[i], screenName)) return 1;
    }
    return 0;
}

int32_t TMessageWindowCollection::IsActiveWindow(TMessageWindow* window) {
    int32_t n = Len(windows);
    return n > 0 && (*windows)[n - 1] == window ? 1 : 0;
}

void TMessageWindowCollection::Update(const String& screenName) {
    const int32_t n = Len(windows);
    if (n == 0) return;
    // The position is taken from the stack as it is at every step: a window pushed during the
    // pass shifts the rest of it by one, and a pass that empties the stack ends there.
    int32_t destroyed = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t position = Len(windows) - k;
        if (position < 0) break;
        TMessageWindow* window = (*windows)[position];
        // Windows of other screens are skipped but still count towards n.
        if (!ShownOn(window, screenName)) continue;
        window->Update();
        if (window->_destroyed) ++destroyed;
    }
    // With nothing destroyed the array stays as it is. Otherwise a new array keeps the survivors
    // in their order, including windows pushed during the pass.
    if (destroyed == 0) return;
    auto* kept = TArray<TMessageWindow*>::Create(0);
    for (int32_t i = 0; i < Len(windows); ++i) {
        if (!(*windows)[i]->_destroyed) kept->Add((*windows)[i]);
    }
    windows = kept;
}

void TMessageWindowCollection::Render(const String& screenName) {
    // Index order runs bottom to top, so the top window is drawn last over the others. The stack
    // gives no offset.
    for (int32_t i = 0; i < Len(windows); ++i) {
        TMessageWindow* window = (*windows)[i];
        if (ShownOn(window, screenName)) window->Render(0, 0);
    }
}

void TMessageWindowCollection::MoveMessageWindowInStack(TMessageWindow* window) {
    // No window is no entry: a null on the stack would be updated and drawn.
    if (!window) return;
    // A window that is not on the stack is simply pushed, so this call also adds new windows.
    int32_t index = IndexOf(window);
    if (index >= 0) windows->Items().erase(windows->Items().begin() + index);
    windows->Add(window);
}

int32_t TMessageWindowCollection::RemoveMessageWindow(TMessageWindow* window) {
    // Returns 1 in every case, also for null or for a window not on the stack. Close is not
    // called; the erase happens at once, unlike with Destroy alone.
    if (!window) return 1;
    window->Destroy();
    int32_t index = IndexOf(window);
    if (index >= 0) windows->Items().erase(windows->Items().begin() + index);
    return 1;
}

int32_t TMessageWindowCollection::AddMessageWindow(TMessageWindow* window) {
    // No window is no entry: a null on the stack would be updated and drawn.
    if (!window) return 1;
    // There is no duplicate check: the same window pushed twice would be updated and drawn twice.
    windows->Add(window);
    return 1;
}

int32_t TMessageWindowCollection::IndexOf(TMessageWindow* window) {
    for (int32_t i = 0; i < Len(windows); ++i) {
        if ((*windows)[i] == window) return i;
    }
    return -1;
}

template <class T>
T* TMessageWindowCollection::Find() {
    // Scans bottom up, so with two windows of the class the lower one is returned; dynamic_cast
    // also matches subclasses of T.
    for (int32_t i = 0; i < Len(windows); ++i) {
        if (T* window = dynamic_cast<T*>((*windows)[i])) return window;
    }
    return nullptr;
}

void TMessageWindowCollection::Place(TMessageWindow* window, float x, float y, float w, float h,
                                     const String& limit) {
    window->area->Init(x, y, w, h);
    window->screenLimit = limit;
    // Open runs before the push, so during Open the window is not yet the active one.
    window->Open();
    AddMessageWindow(window);
}

void TMessageWindowCollection::OpenIngameMenu() {
    if (auto* open = Find<TMessageWindow_InGameMenu>()) {
        MoveMessageWindowInStack(open);
        return;
    }
    Place(new TMessageWindow_InGameMenu(), 77, 10, 104, 174, CurrentScreenName());
}

void TMessageWindowCollection::OpenGameStatsWindow(int32_t exitOnClose) {
    // Only a new window takes exitOnClose; an open statistics window keeps its own value and stays
    // where it is on the stack.
    if (Find<TMessageWindow_GameStats>()) return;
    auto* window = new TMessageWindow_GameStats();
    window->exitOnclose = exitOnClose;
    Place(window, 21, 20, 217, 156, "ingame");
}

void TMessageWindowCollection::OpenUpgradeWindow() {
    if (Find<TMessageWindow_Upgrade>()) return;
    auto* window = new TMessageWindow_Upgrade();
    // The window gets a planet only when exactly one planet is selected; otherwise planetID keeps
    // its default.
    if (space && Len(space->selectedPlanets) == 1) window->planetID = (*space->selectedPlanets)[0]->ID;
    Place(window, 18, 20, 217, 156, "ingame");
}

void TMessageWindowCollection::OpenLevelStartWindow() {
    if (Find<TMessageWindow_LevelStart>()) return;
    Place(new TMessageWindow_LevelStart(), 18, 16, 217, 168, "ingame");
}

void TMessageWindowCollection::OpenGameWonWindow(int32_t centreX) {
    if (auto* open = Find<TMessageWindow_GameWon>()) {
        MoveMessageWindowInStack(open);
        return;
    }
    Place(new TMessageWindow_GameWon(), float(MessageWindowCentredX(centreX)), 20, 171, 150, CurrentScreenName());
}

void TMessageWindowCollection::OpenGameLostWindow(int32_t centreX) {
    if (auto* open = Find<TMessageWindow_GameLost>()) {
        MoveMessageWindowInStack(open);
        return;
    }
    Place(new TMessageWindow_GameLost(), float(MessageWindowCentredX(centreX)), 20, 171, 150, CurrentScreenName());
}

void TMessageWindowCollection::OpenSettings(int32_t centreX) {
    if (auto* open = Find<TMessageWindow_Settings>()) {
        MoveMessageWindowInStack(open);
        return;
    }
    Place(new TMessageWindow_Settings(), float(MessageWindowCentredX(centreX)), 20, 171, 150, CurrentScreenName());
}

void TMessageWindowCollection::OpenLoadMenu(int32_t centreX) {
    if (auto* open = Find<TMessageWindow_LoadOrSaveGameMenu>()) {
        // A reused load/save window is only switched to load mode and raised; it keeps the height
        // it was made with (156 for a save menu, 144 for a load menu).
        open->SetLoadMode(1);
        MoveMessageWindowInStack(open);
        return;
    }
    auto* window = new TMessageWindow_LoadOrSaveGameMenu();
    window->SetLoadMode(1);
    Place(window, float(MessageWindowCentredX(centreX)), 20, 171, 144, CurrentScreenName());
}

void TMessageWindowCollection::OpenSaveMenu(int32_t centreX) {
    if (auto* open = Find<TMessageWindow_LoadOrSaveGameMenu>()) {
        open->SetLoadMode(0);
        MoveMessageWindowInStack(open);
        return;
    }
    auto* window = new TMessageWindow_LoadOrSaveGameMenu();
    window->SetLoadMode(0);
    Place(window, float(MessageWindowCentredX(centreX)), 20, 171, 156, CurrentScreenName());
}

void MessageWindowStartup() {
    static bool done = false;
    // The static flag makes later start-up calls register and create nothing.
    RunOnce(done, [] {
        RegisterType<TMessageWindow, Object>("TMessageWindow");
        RegisterType<TMessageWindowCollection, Object>("TMessageWindowCollection");
        MessageWindowCollection = new TMessageWindowCollection();
    });
}
