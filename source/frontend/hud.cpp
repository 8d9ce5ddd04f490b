/*
 * Implements the head-up display held in the global hud. Update runs each tick: it updates the
 * minimap and then, unless a message window is open, handles edge scrolling, the Space key and
 * clicks on the HUD buttons. Render draws the whole HUD, first moving the sliding panel by one
 * step. Render also recomputes the selection totals into fields, and Update reads missileLimit
 * from the last render when it decides whether a missile may be bought. GetMenuButtonRect gives
 * the same button rectangles to both methods, so the clickable area always matches what is drawn.
 */
#include "source/frontend/hud.h"

#include <algorithm>

#include "framework/base/mathhelper.h"
#include "framework/base/rectangle.h"
#include "framework/base/time.h"
#include "framework/media/helper.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"
#include "source/frontend/gamesprite.h"
#include "source/frontend/messagewindow.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"
#include "source/sim/gametime.h"
#include "source/sim/planet.h"
#include "source/sim/player.h"
#include "source/sim/space.h"

// Stays null until something assigns it.
THud* hud = nullptr;

// Sprite name prefixes. Update and Render treat index 0 as pause, 1 to 3 as the speed equal to the
// index, and 4 as the in-game menu.
const char* const THud::MENU_BUTTONS[THud::MENU_BUTTON_COUNT] = {"menu.pause", "menu.speed1", "menu.speed2",
                                                                 "menu.speed3", "menu.esc"};

namespace {

constexpr int32_t KEY_SPACE = 32;
// At 0.02 per frame, the panel needs 50 frames to open or close fully.
constexpr float SLIDER_STEP = 0.02f;
// When the mouse is within 10 pixels of the view's edge, the view scrolls by 2 each tick.
constexpr int32_t SCROLL_BORDER = 10;
constexpr int32_t SCROLL_STEP = 2;

// Base palette colours used here and their RGB values.
struct TBaseColour {
    // An index into the game's base palette, plus the RGB values to use when that entry is
    // missing.
    int32_t index, r, g, b;
};
constexpr TBaseColour BLACK{0, 0, 0, 0};
constexpr TBaseColour WHITE{1, 255, 255, 255};
constexpr TBaseColour YELLOW{7, 213, 223, 124};
constexpr TBaseColour RED{10, 193, 129, 120};
constexpr TBaseColour DARK_GREY{11, 96, 96, 96};
constexpr TBaseColour LIGHT_GREY{15, 179, 179, 179};

TColor* Colour(const TBaseColour& c) {
    // The palette entry is preferred. A new colour from the stored RGB is used when there is no
    // collection, the index is out of range or the entry is null.
    if (GameColorCollection && c.index < Len(GameColorCollection->basePalette)) {
        if (TGameColor* entry = (*GameColorCollection->basePalette)[c.index]) return entry;
    }
    return TColor::Create(c.r, c.g, c.b);
}

void SetColour(const TBaseColour& c) { Colour(c)->setRGB(); }

// Resets the draw colour after coloured drawing, so the sprites drawn next are not tinted.
void White() { GetDrawState().SetColor(255, 255, 255); }

TSprite* Sprite(const String& name) { return GetGameSpriteFromRegistry(name); }

void DrawSprite(const String& name, float x, float y) {
    // A sprite missing from the registry is skipped without drawing anything.
    if (TSprite* sprite = Sprite(name)) sprite->Draw(x, y, -1, nullptr, 1.0f, 0);
}

void DrawSpriteClipped(const String& name, float x, float y, float clipX, float clipY, float clipW, float clipH) {
    TSprite* sprite = Sprite(name);
    if (!sprite) return;
    // Only the part of the sprite inside the clip rectangle is drawn. This lets the plates and
    // doors slide out of their boxes.
    TRectangle clip(clipX, clipY, clipW, clipH);
    sprite->DrawInArea(x, y, &clip, 0);
}

// Text in a block, over a copy in the shadow colour one pixel lower.
void DrawShadowed(TBitmapFont* font, const String& text, float x, float y, float w, float h, const TVec2D* alignment,
                  const TBaseColour& colour, const TBaseColour& shadow) {
    if (!font) return;
    font->drawBlock(text, x, y + 1, w, h, alignment, Colour(shadow));
    font->drawBlock(text, x, y, w, h, alignment, Colour(colour));
}

bool MouseIn(int32_t x, int32_t y, int32_t w, int32_t h) { return THelper::MouseIn(x, y, w, h); }

TPlayer* Human() { return game ? game->GetPlayer(-1) : nullptr; }

int32_t SelectedCount() { return space ? Len(space->selectedPlanets) : 0; }

String TwoDigits(int64_t value) {
    String text = String::FromLong(value);
    while (text.Length() < 2) text = String("0") + text;
    return text;
}

}  // namespace

void THud::Reset() {
    // A new minimap replaces the current one.
    minimap = new TMinimap();
    sliderOpenPercentage = 0;
    sliderDirection = 0;
    popCount = 0;
    rpCount = 0;
    missileCount = 0;
    missileLimit = 0;
    selectionTitle = String();
    MessageWindowCollection->Reset();
}

int32_t THud::HasOpenModalWindow() { return MessageWindowCollection->HasOpenModalWindow(); }

void THud::OpenSlider(int32_t restart) {
    // Without restart, the panel reverses from where it is. Example: a panel half closed at 0.5
    // starts opening from 0.5.
    if (restart) sliderOpenPercentage = 0;
    sliderDirection = 1;
}

void THud::CloseSlider(int32_t restart) {
    if (restart) sliderOpenPercentage = 1;
    sliderDirection = -1;
}

TPlanet* THud::SingleOwnPlanet() {
    if (!game || SelectedCount() != 1) return nullptr;
    // Only a planet whose ownerID matches the game's playerID is returned.
    TPlanet* planet = (*space->selectedPlanets)[0];
    return planet && planet->ownerID == game->playerID ? planet : nullptr;
}

void THud::GetMenuButtonRect(int32_t index, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    // Each button starts 2 pixels right of the previous one's end. Example: with buttons 12 pixels
    // wide, x is 262, 276, 290 and so on. An index above 4 yields the last button, and a missing
    // sprite gives a width and height of 0.
    x = 262;
    y = 181;
    w = h = 0;
    for (int32_t i = 0; i <= index && i < MENU_BUTTON_COUNT; ++i) {
        if (i > 0) x += w + 2;
        TSprite* sprite = Sprite(String(MENU_BUTTONS[i]) + ".normal");
        w = sprite ? sprite->GetWidth(0) : 0;
        h = sprite ? sprite->GetHeight(0) : 0;
    }
}

String THud::ClockText(int64_t gameMillisecs, int32_t timeLimitSeconds) {
    // Example: 125000 ms with no limit gives 125 s, shown as "02:05". With a limit of 300 s, it
    // gives 175 s left, shown as "02:55".
    int64_t s = gameMillisecs / 1000;
    // Past the limit the time left is negative.
    if (timeLimitSeconds > 0) s = int64_t(timeLimitSeconds) - s;
    return TwoDigits(s / 60) + ":" + TwoDigits(s % 60);
}

void THud::Update() {
    // The minimap updates even while a message window blocks every other input.
    minimap->Update();
    if (HasOpenModalWindow()) return;

    if (space && space->screenArea) {
        const TRectangle* view = space->screenArea;
        const float mx = MOUSEMANAGER->GetX(), my = MOUSEMANAGER->GetY();
        // Edge scrolling happens only while the mouse is inside the view. Near a corner, the view
        // scrolls on both axes.
        if (view->ContainsXY(mx, my)) {
            const float left = view->GetX(), top = view->GetY();
            const float right = left + view->GetW(), bottom = top + view->GetH();
            if (mx <= left + SCROLL_BORDER) space->ScrollView(-SCROLL_STEP, 0);
            if (mx >= right - SCROLL_BORDER) space->ScrollView(SCROLL_STEP, 0);
            if (my <= top + SCROLL_BORDER) space->ScrollView(0, -SCROLL_STEP);
            if (my >= bottom - SCROLL_BORDER) space->ScrollView(0, SCROLL_STEP);
        }
    }

    if (!game) return;
    if (KEYMANAGER->isHit(KEY_SPACE)) game->SetPaused(game->IsPaused() ? 0 : 1);

    if (MOUSEMANAGER->isHit(1)) {
        TPlanet* planet = SingleOwnPlanet();
        TPlayer* human = Human();
        // A missile is bought only if the selection's total limit, as last rendered, differs from
        // the game's per-planet limit, the player has at least 1 research point, and the click
        // hits the button drawn at (301, 126).
        if (planet && human && missileLimit != game->missilesPerPlanetLimit && human->GetResearchPoints() >= 1 &&
            MouseIn(301, 126, 15, 12)) {
            game->BuyMissileForPlanet(game->playerID, planet->ID);
            // Resetting the key consumes the click, so the checks below no longer see it in this
            // tick.
            MOUSEMANAGER->ResetKey(1);
        }
    }
    if (MOUSEMANAGER->isHit(1) && MouseIn(271, 141, 40, 17)) {
        MessageWindowCollection->OpenUpgradeWindow();
        MOUSEMANAGER->ResetKey(1);
    }
    for (int32_t i = 0; i < MENU_BUTTON_COUNT; ++i) {
        int32_t x, y, w, h;
        GetMenuButtonRect(i, x, y, w, h);
        if (!MOUSEMANAGER->isHit(1) || !MouseIn(x, y, w, h)) continue;
        // Button 0 pauses. Buttons 1 to 3 unpause and set the speed equal to their index. Button 4
        // opens the in-game menu.
        if (i == 0) {
            game->SetPaused(1);
        } else if (i <= 3) {
            game->SetPaused(0);
            game->SetGameSpeed(i);
        } else {
            MessageWindowCollection->OpenIngameMenu();
        }
        MOUSEMANAGER->ResetKey(1);
    }
}

void THud::Render() {
    // The font is fetched on the first render, so a restored object gets it again.
    if (!font) font = GetBitmapFont("small");

    // 1. The panel moves one frame's step.
    if (sliderDirection != 0) {
        // Example: opening from 0.96 goes to 0.98, then to 1.00, where it is clamped and the
        // direction stops.
        sliderOpenPercentage += SLIDER_STEP * float(sliderDirection);
        if (sliderOpenPercentage >= 1) {
            sliderOpenPercentage = 1;
            sliderDirection = 0;
        } else if (sliderOpenPercentage <= 0) {
            sliderOpenPercentage = 0;
            sliderDirection = 0;
        }
    }
    const float opening = sliderOpenPercentage;
    const int32_t selected = SelectedCount();

    // 2. Panel background.
    SetColour(DARK_GREY);
    DrawRect(260, 89, 35, 60);
    White();

    // 3. The totals, summed afresh while planets are selected; the last ones stay while it closes.
    if (opening > 0) {
        // Totals are summed afresh only while something is selected. With no selection, the last
        // totals keep showing while the panel closes.
        if (selected > 0) {
            popCount = 0;
            rpCount = 0;
            missileCount = 0;
            missileLimit = 0;
            // Null entries in the selection are skipped.
            for (TPlanet* planet : *space->selectedPlanets) {
                if (!planet) continue;
                popCount += planet->GetPopulation();
                rpCount += planet->GetResearchPoints();
                missileCount += planet->GetMissileCount();
                missileLimit += planet->GetMissileLimit();
            }
        }
        DrawShadowed(font, String::FromInt(popCount), 269, 89, 20, 10, ALIGN_RIGHT_TOP, LIGHT_GREY, BLACK);
        DrawShadowed(font, MathHelper::NumberToString(double(rpCount), 2), 269, 104, 20, 10, ALIGN_RIGHT_TOP,
                     LIGHT_GREY, BLACK);
        DrawShadowed(font, String::FromInt(missileCount), 269, 119, 20, 10, ALIGN_RIGHT_TOP, LIGHT_GREY, BLACK);
        White();
    }

    // 4. Cover plates slide out of their boxes, the lower ones slightly ahead.
    const float plateFactor[3] = {1.0f, 1.05f, 1.1f};
    const int32_t plateDistance[3] = {22, 26, 30};
    const int32_t plateY[3] = {89, 104, 119};
    for (int32_t k = 0; k < 3; ++k) {
        // Lower plates move faster and reach their end first. Example: at opening 0.5, plate 0 is
        // at 266 + int(-11) = 255, while plate 2 is already fully out at an opening of about 0.91.
        const float c = std::clamp(opening * plateFactor[k], 0.0f, 1.0f);
        const int32_t x = 266 + int32_t(c * float(-plateDistance[k]));
        DrawSpriteClipped("slot.slider", float(x), float(plateY[k]), 264, float(plateY[k]), 27, 11);
    }

    // 5. Frame and minimap.
    DrawSprite("hud.top", 0, 0);
    DrawSprite("hud.bottom", 0, 0);
    DrawSprite("hud.right", 0, 0);
    minimap->Render();
    White();

    // 6. Upgrade button.
    DrawSprite(MouseIn(270, 141, 40, 17) ? "button.upgrade.hover" : "button.upgrade.normal", 270, 141);

    // 7. Menu buttons.
    const int32_t paused = game ? game->IsPaused() : 0;
    // The speed factor is truncated to an integer and compared with the speed buttons' indices.
    const int32_t speed = int32_t(GameTime::speedFactor);
    for (int32_t i = 0; i < MENU_BUTTON_COUNT; ++i) {
        int32_t x, y, w, h;
        GetMenuButtonRect(i, x, y, w, h);
        const char* state = ".normal";
        // Hover wins over active, and the menu button counts as active whenever it is not hovered.
        if (MouseIn(x, y, w, h)) {
            state = ".hover";
        } else if ((i == 0 && paused) || i == 4 || (i >= 1 && i <= 3 && !paused && speed == i)) {
            state = ".active";
        }
        DrawSprite(String(MENU_BUTTONS[i]) + state, float(x), float(y));
    }

    // 8. Missile-up button, for exactly one own planet.
    if (SingleOwnPlanet()) {
        TPlayer* human = Human();
        const char* name = "button.missileup.normal";
        // The max state, when the total equals the game's limit, wins over the disabled state,
        // which covers no player or fewer than 1 research point.
        if (game && missileLimit == game->missilesPerPlanetLimit) {
            name = "button.missileup.max";
        } else if (!human || human->GetResearchPoints() < 1) {
            name = "button.missileup.disabled";
        } else if (MouseIn(301, 126, 15, 12)) {
            name = "button.missileup.hover";
        }
        DrawSprite(name, 301, 126);
    }

    // 9. Title plate with its doors.
    SetColour(BLACK);
    DrawRect(262, 60, 55, 15);
    White();
    // With nothing selected, the title keeps the last name, so it stays readable while the doors
    // close.
    if (selected == 1) {
        TPlanet* planet = (*space->selectedPlanets)[0];
        if (planet) selectionTitle = planet->name;
    } else if (selected > 1) {
        selectionTitle = "MULTIPLE";
    }
    if (font) font->drawBlock(selectionTitle, 263, 62, 52, 11, ALIGN_CENTER_CENTER, Colour(LIGHT_GREY));
    White();
    // At full opening, each door slides 19 pixels out of its 26-pixel box.
    DrawSpriteClipped("slider.door.left", float(264 + int32_t(opening * -19.0f)), 62, 264, 62, 26, 11);
    DrawSpriteClipped("slider.door.right", float(290 + int32_t(opening * 19.0f)), 62, 290, 62, 26, 11);
    DrawSprite("slider.top", 262, 60);

    TPlayer* human = Human();
    // 10. Research bar: two rows of ten with a gap after every fifth; a full bar blinks.
    if (human) {
        // Example: a research percentage of 0.47 gives 9.4, truncated to 9 cells, and never more
        // than 20.
        const int32_t n = std::min(20, int32_t(human->GetResearchPointsPercentage() * 20.0f));
        // Switches every 500 ms of app time.
        const bool evenHalfSecond = (Time::GetAppTimeGone() / 500) % 2 == 0;
        for (int32_t i = 1; i <= n; ++i) {
            float x, y;
            if (i <= 10) {
                // Example: cell 6 sits at 103 + 20 + 1 = 124, one pixel of gap after the fifth
                // cell. The second row starts again at x 103, for cell 11.
                x = float(103 + 4 * (i - 1) + (i > 5 ? 1 : 0));
                y = 193;
            } else {
                x = float(63 + 4 * (i - 1) + (i > 15 ? 1 : 0));
                y = 197;
            }
            DrawSprite("bar.researchSmall", x, y);
            // Only cell 20, present only when the bar is full, gets the warning overlay in its
            // blink phase.
            if (i == 20 && evenHalfSecond) DrawSprite("bar.researchWarnSmall", x, y);
        }
        // 11. Domination bar.
        const int32_t m = std::min(10, int32_t(human->GetSpaceDominationPercentage() * 10.0f));
        for (int32_t i = 1; i <= m; ++i)
            DrawSprite("bar.domination", float(199 + 4 * (i - 1) + (i > 5 ? 1 : 0)), 193);
    }

    // 12. Missile limit total.
    if (selected > 0) {
        // Drawn after the plates and doors, so it stays on top of them.
        DrawShadowed(font, String::FromInt(missileLimit), 282, 119, 20, 10, ALIGN_RIGHT_TOP, LIGHT_GREY, BLACK);
        White();
    }

    // 13. Clock: time gone, or time left with a limit, blinking in the last two minutes.
    if (game && font) {
        const int32_t limit = game->mapTimeLimit;
        const String text = ClockText(GameTime::gameMillisecs, limit);
        TBaseColour colour = WHITE;
        if (limit > 0) {
            // Example: a limit of 600 s with 530 s gone leaves 70 s, which blinks yellow. Under 60
            // s, including once past the limit, it blinks red.
            const int64_t left = int64_t(limit) - GameTime::gameMillisecs / 1000;
            const bool blinkOn = (Time::GetAppTimeGone() / 500) % 2 == 0;
            if (left < 60 && blinkOn) colour = RED;
            if (left >= 60 && left < 120 && blinkOn) colour = YELLOW;
        }
        DrawShadowed(font, text, 273, 0, 34, 8, ALIGN_CENTER_TOP, colour, DARK_GREY);
        White();
    }
}

void HudStartup() {
    static bool done = false;
    // Registered a single time, as a subtype of Object.
    RunOnce(done, [] { RegisterType<THud, Object>("THud"); });
}
