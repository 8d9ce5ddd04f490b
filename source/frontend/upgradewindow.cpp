/*
 * Shows the tech-tree shop for the human player. A table of four Track records binds each track's
 * button to the tech-tree methods that report its level, cost, modifier and maximum and that raise
 * it, so enabling, captions, texts and purchases all run through the same loops. Update refreshes
 * enabling and captions, lets the buttons see input, buys a level for each clicked track and
 * closes on DONE or a right click. Render draws the frame, the texts and the buttons. Close relies
 * on the pause state Open saved.
 */
#include "source/frontend/upgradewindow.h"

#include "framework/base/mathhelper.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/mousemanager.h"
#include "framework/media/sprite.h"
#include "framework/platform/startup.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"
#include "source/sim/techtree.h"

namespace {

// The GUI state name the window's buttons are created under.
const char* const GUI_STATE = "MessageWindowUpgrade";
// An "r,g,b" colour spliced into the font's |color=...| markup.
const char* const HIGHLIGHT = "114,177,75";

// One track of the tech tree as the window shows it.
struct Track {
    TGameGUIButton* TMessageWindow_Upgrade::*button;
    int32_t (TTechTree::*isMaxReached)();
    int32_t (TTechTree::*levelCost)(int32_t);
    float (TTechTree::*modifier)(int32_t);
    int32_t (TTechTree::*level)();
    int32_t (TTechTree::*setLevel)(int32_t, int32_t);
    const char* reachedCaption;
    const char* intro;
    const char* middle;
    const char* reachedText;
};

const Track FERTILITY = {&TMessageWindow_Upgrade::buttonFertility,
                         &TTechTree::IsPopulationGrowthRateLevelMaxReached,
                         &TTechTree::GetPopulationGrowthRateLevelCost,
                         &TTechTree::GetPopulationGrowthRateMod,
                         &TTechTree::GetPopulationGrowthRateLevel,
                         &TTechTree::SetPopulationGrowthRateLevel,
                         "Reached\nupgrade max",
                         "Upgrading fertility to ",
                         "|/color| will increase population growth rate by ",
                         "Fertility reached maximum level. Population growth rate is increased by |color="};
const Track SHIP_SPEED = {&TMessageWindow_Upgrade::buttonShipspeed,
                          &TTechTree::IsShipSpeedLevelMaxReached,
                          &TTechTree::GetShipSpeedLevelCost,
                          &TTechTree::GetShipSpeedMod,
                          &TTechTree::GetShipSpeedLevel,
                          &TTechTree::SetShipSpeedLevel,
                          "Reached\nupgrade max",
                          "Upgrading ship speed to ",
                          "|/color| allows your space ships to travel faster by ",
                          "Ship speed reached maximum level. Your space ships travel faster by |color="};
const Track RESEARCH = {&TMessageWindow_Upgrade::buttonResearchPoints,
                        &TTechTree::IsCollectResearchPointsRateLevelMaxReached,
                        &TTechTree::GetCollectResearchPointsRateLevelCost,
                        &TTechTree::GetCollectResearchPointsRateMod,
                        &TTechTree::GetCollectResearchPointsRateLevel,
                        &TTechTree::SetCollectResearchPointsRateLevel,
                        // Like the other tracks': a space after the line feed would push "max"
                        // onto a third line, out of the button.
                        "Reached\nupgrade max",
                        "Upgrading research efficiency to ",
                        "|/color| increases production of research points by ",
                        "Research efficiency reached maximum level. Your production of research points is "
                        "increased by  |color="};
const Track MISSILE_REFILL = {&TMessageWindow_Upgrade::buttonMissileRefillRate,
                              &TTechTree::IsMissileRefillRateLevelMaxReached,
                              &TTechTree::GetMissileRefillRateLevelCost,
                              &TTechTree::GetMissileRefillRateMod,
                              &TTechTree::GetMissileRefillRateLevel,
                              &TTechTree::SetMissileRefillRateLevel,
                              "Reached\nupgrade max",
                              "Upgrading missile refill rate to ",
                              "|/color| decreases time needed to refill a missile of the planetary defense by ",
                              "Missile refill rate reached maximum level. Your refill rate is increased by  |color="};

// The order of the buttons, the texts and the enabling.
const Track* const SHOWN[] = {&FERTILITY, &SHIP_SPEED, &RESEARCH, &MISSILE_REFILL};
// The order in which clicks buy.
const Track* const BOUGHT[] = {&RESEARCH, &FERTILITY, &SHIP_SPEED, &MISSILE_REFILL};

// The player GetPlayer(-1) returns, or null without a game, so every caller checks it.
TPlayer* Human() { return game ? game->GetPlayer(-1) : nullptr; }

TTechTree* HumanTree() {
    TPlayer* human = Human();
    return human ? human->GetTechTree() : nullptr;
}

// A modifier becomes the percent it adds: 1.25 gives 25 before formatting.
String Percent(float modifier) { return MathHelper::NumberToString((modifier - 1.0f) * 100.0f, 1, 0); }

String TrackText(TTechTree* tree, const Track& track) {
    // At the maximum the text shows the current level's modifier. This is why reachedText ends in
    // an open |color= tag, which the highlight colour completes.
    if ((tree->*track.isMaxReached)())
        return String(track.reachedText) + HIGHLIGHT + "|" + Percent((tree->*track.modifier)(-1)) + " %|/color|.";
    // Otherwise the text describes the next level. At level 2 it reads the intro, then level3 in
    // the highlight colour, then the middle fragment, then the percent for level 3.
    const int32_t next = (tree->*track.level)() + 1;
    return String(track.intro) + "|color=" + HIGHLIGHT + "|level" + String::FromInt(next) + track.middle + "|color=" +
           HIGHLIGHT + "|" + Percent((tree->*track.modifier)(next)) + " %|/color|.";
}

// Buttons are 17 pixels high; an icon is set only when one is named, and DONE has none.
TGameGUIButton* MakeButton(float x, float y, float w, const String& caption, const char* icon) {
    auto* button = (new TGameGUIButton())->Create(new TVec2D(x, y), new TVec2D(w, 17), caption, GUI_STATE);
    if (icon) button->SetIcon(icon, 12, -1);
    // The window updates and draws its buttons itself.
    GUIManager->Remove(button);
    return button;
}

}  // namespace

TMessageWindow_Upgrade::TMessageWindow_Upgrade() {
    caption = "Knowledge Hub";
    buttonFertility = MakeButton(164, 39, 62, "", "icon.heart");
    buttonShipspeed = MakeButton(164, 64, 62, "", "icon.rocket");
    buttonResearchPoints = MakeButton(164, 89, 62, "", "icon.researchpoints");
    buttonMissileRefillRate = MakeButton(164, 114, 62, "", "icon.refill");
    buttonDone = MakeButton(85, 149, 80, "DONE", nullptr);
    // The enabling is computed once here so the buttons are right before the first Update.
    EnableOrDisableButtons();
}

void TMessageWindow_Upgrade::Destroy() {
    // Each button is removed from the GUI manager before the base class marks the window
    // destroyed.
    for (TGUIobject* button : {static_cast<TGUIobject*>(buttonFertility), static_cast<TGUIobject*>(buttonShipspeed),
                               static_cast<TGUIobject*>(buttonResearchPoints),
                               static_cast<TGUIobject*>(buttonMissileRefillRate), static_cast<TGUIobject*>(buttonDone)})
        GUIManager->Remove(button);
    TMessageWindow::Destroy();
}

void TMessageWindow_Upgrade::Open() {
    // wasPaused keeps the state found at opening, so Close can tell whether the match was already
    // paused.
    wasPaused = game->IsPaused();
    game->SetPaused(1);
}

void TMessageWindow_Upgrade::Close() {
    // A match that was paused before the window opened stays paused.
    if (wasPaused == 0) game->SetPaused(0);
}

void TMessageWindow_Upgrade::EnableOrDisableButtons() {
    TPlayer* human = Human();
    TTechTree* tree = HumanTree();
    // Without a human the points count as zero, so no track can be afforded.
    const int32_t points = human ? human->GetResearchPoints() : 0;
    for (const Track* track : SHOWN) {
        TGameGUIButton* button = this->*track->button;
        // A track is affordable only with a tree, enough points for its next level and room below
        // its maximum.
        const bool affordable = tree && points >= (tree->*track->levelCost)(-1) && !(tree->*track->isMaxReached)();
        if (affordable) {
            // The state changes only when it differs, so enable and disable are not called every
            // frame.
            if (!button->IsEnabled()) button->enable();
        } else if (button->IsEnabled()) {
            button->disable();
        }
    }
}

int32_t TMessageWindow_Upgrade::Update() {
    // Enabling is refreshed from the current points before the buttons take input.
    EnableOrDisableButtons();
    for (TGameGUIButton* button : {buttonDone, buttonFertility, buttonShipspeed, buttonResearchPoints,
                                   buttonMissileRefillRate})
        button->Update();

    TTechTree* tree = HumanTree();
    if (tree) {
        for (const Track* track : SHOWN) {
            TGameGUIButton* button = this->*track->button;
            const String text = (tree->*track->isMaxReached)()
                                    ? String(track->reachedCaption)
                                    : "Upgrade for \n" + String::FromInt((tree->*track->levelCost)(-1)) + " RP";
            // The caption is set only when it changed; it shows "Upgrade for" and the next level's
            // cost in RP, or the reached caption.
            if (button->GetValue() != text) button->SetValue(text);
        }
        TPlayer* human = Human();
        // Clicks are handled in BOUGHT order, research first, so with several clicks in one step
        // the research level is paid before the others.
        for (const Track* track : BOUGHT) {
            if (!(this->*track->button)->isClicked()) continue;
            // The price is read before setLevel raises the level, so the player pays the price
            // that was shown.
            human->researchPoints -= float((tree->*track->levelCost)(-1));
            (tree->*track->setLevel)(1, 1);
            // Resetting key 1 uses the click up, so nothing else handles it this step.
            MOUSEMANAGER->ResetKey(1);
        }
    }

    if (buttonDone->isClicked() || MOUSEMANAGER->isHit(2)) {
        // The right click that closes the window is used up: the view below would clear the
        // player's selection on it in the same step.
        MOUSEMANAGER->ResetKey(2);
        Close();
        Destroy();
        // 1 tells the caller the window closed itself; otherwise the base update's result is
        // returned.
        return 1;
    }
    return TMessageWindow::Update();
}

void TMessageWindow_Upgrade::Render(float xOffset, float yOffset) {
    TMessageWindow::Render(xOffset, yOffset);
    TTechTree* tree = HumanTree();
    TBitmapFont* font = GetBitmapFont("small", -1, -1);
    if (tree && font) {
        const TColor* colour = nullptr;
        // The text colour is base palette entry 15 when the palette has that entry, else null.
        if (GameColorCollection && Len(GameColorCollection->basePalette) > 15) colour = (*GameColorCollection->basePalette)[15];
        // The texts wrap where the buttons begin: no character is drawn under a button.
        const float x = area->GetX() + 10, w = buttonFertility->rect->GetX() - x, h = area->GetH() - 30;
        // Row i sits 20 + 25 times i below the window's top, the same 25-pixel spacing as the
        // button rows at 39, 64, 89 and 114.
        for (int32_t i = 0; i < 4; ++i)
            font->drawBlock(TrackText(tree, *SHOWN[i]), x, area->GetY() + 20 + 25 * i, w, h, ALIGN_LEFT_TOP, colour);
    }
    // The buttons are drawn last, over the frame and the texts.
    for (TGameGUIButton* button : {buttonFertility, buttonShipspeed, buttonResearchPoints, buttonMissileRefillRate,
                                   buttonDone})
        button->Draw();
}

void UpgradeWindowStartup() {
    static bool done = false;
    // Registers the window as a kind of TMessageWindow, on the first call only.
    RunOnce(done, [] {
        RegisterType<TMessageWindow_Upgrade, TMessageWindow>("TMessageWindow_Upgrade");
    });
}
