// The upgrade window: one button per track with the price of the next level, enabled only while
// the human can pay it, a click buying that track's level, the texts of what the next level gives
// (or that the track is at its maximum) left of the buttons, the maximum caption inside its button,
// and the pause of the match held while it is open.
#include "source/frontend/upgradewindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "source/frontend/gamefrontend.h"
#include "source/frontend/playercontrols.h"
#include "source/sim/game.h"
#include "source/sim/planet.h"
#include "source/sim/player.h"
#include "source/sim/space.h"
#include "source/sim/techtree.h"
#include "tests/frontend/windowtext_support.h"

namespace {

// The four tracks as the window lays them out, top to bottom.
enum Track { FERTILITY, SHIP_SPEED, RESEARCH, MISSILES };

class UpgradeWindowTest : public MessageWindowTest {
protected:
    TestGame* match = nullptr;

    void SetUp() override {
        MessageWindowTest::SetUp();
        if (IsSkipped()) return;
        match = new TestGame();
        SetMatchFrontEnd(new TGameFrontEnd());
        StartMatch();
        MessageWindowCollection->Reset();
    }
    void TearDown() override {
        if (match) {
            MessageWindowCollection->Reset();
            delete match;
        }
        MessageWindowTest::TearDown();
    }

    static TPlayer* Human() { return game->GetPlayer(-1); }
    static TTechTree* Tree() { return Human()->GetTechTree(); }
    static int32_t Level(Track t) {
        switch (t) {
            case FERTILITY: return Tree()->GetPopulationGrowthRateLevel();
            case SHIP_SPEED: return Tree()->GetShipSpeedLevel();
            case RESEARCH: return Tree()->GetCollectResearchPointsRateLevel();
            default: return Tree()->GetMissileRefillRateLevel();
        }
    }
    static void SetLevel(Track t, int32_t level) {
        switch (t) {
            case FERTILITY: Tree()->SetPopulationGrowthRateLevel(level, 0); break;
            case SHIP_SPEED: Tree()->SetShipSpeedLevel(level, 0); break;
            case RESEARCH: Tree()->SetCollectResearchPointsRateLevel(level, 0); break;
            default: Tree()->SetMissileRefillRateLevel(level, 0); break;
        }
    }
    static TGameGUIButton* Button(TMessageWindow_Upgrade* w, Track t) {
        TGameGUIButton* buttons[] = {w->buttonFertility, w->buttonShipspeed, w->buttonResearchPoints,
                                     w->buttonMissileRefillRate};
        return buttons[t];
    }
    TMessageWindow_Upgrade* Open() {
        MessageWindowCollection->OpenUpgradeWindow();
        auto* window = Top<TMessageWindow_Upgrade>();
        EXPECT_NE(window, nullptr);
        Pass("ingame");
        return window;
    }
    // The text of the track, drawn at (28, 40 + 25 x track) in the window at (18, 20).
    std::string TrackText(Track t) const { return TextAt(28, float(40 + 25 * t)); }
};

TEST_F(UpgradeWindowTest, WithThreePointsAndAFreshTreeEveryTrackCostsOneAndAClickBuysThatTrack) {
    const Track tracks[] = {FERTILITY, SHIP_SPEED, RESEARCH, MISSILES};
    for (Track bought : tracks) {
        for (Track t : tracks) SetLevel(t, 0);
        Human()->researchPoints = 3;
        TMessageWindow_Upgrade* window = Open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->caption.ToUTF8(), "Knowledge Hub");
        for (Track t : tracks) {
            EXPECT_EQ(Button(window, t)->IsEnabled(), 1) << "track " << t;
            EXPECT_EQ(Button(window, t)->GetValue().ToUTF8(), "Upgrade for \n1 RP") << "track " << t;
        }
        ClickWidget(Button(window, bought), "ingame");
        EXPECT_EQ(Human()->GetResearchPoints(), 2) << "bought track " << bought;
        for (Track t : tracks) EXPECT_EQ(Level(t), t == bought ? 1 : 0) << "bought track " << bought << ", track " << t;
        Pass("ingame");
        const char* next = bought == SHIP_SPEED ? "Upgrade for \n1 RP" : "Upgrade for \n2 RP";
        EXPECT_EQ(Button(window, bought)->GetValue().ToUTF8(), next) << "track " << bought;
        MessageWindowCollection->Reset();
    }
}

TEST_F(UpgradeWindowTest, ButtonsArePricedAndDisabledByThePointsAndTheMaximum) {
    struct Case {
        Track track;
        int32_t level, points;
        int32_t enabled;
        const char* caption;
    };
    const Case cases[] = {
        {FERTILITY, 10, 20, 0, "Reached\nupgrade max"},  {SHIP_SPEED, 10, 20, 0, "Reached\nupgrade max"},
        {RESEARCH, 10, 20, 0, "Reached\nupgrade max"},   {MISSILES, 10, 20, 0, "Reached\nupgrade max"},
        {FERTILITY, 3, 6, 0, "Upgrade for \n7 RP"},      {FERTILITY, 3, 7, 1, "Upgrade for \n7 RP"},
        {SHIP_SPEED, 9, 19, 0, "Upgrade for \n20 RP"},   {MISSILES, 5, 15, 1, "Upgrade for \n15 RP"},
    };
    for (const Case& c : cases) {
        SetLevel(c.track, c.level);
        Human()->researchPoints = float(c.points);
        TMessageWindow_Upgrade* window = Open();
        ASSERT_NE(window, nullptr);
        TGameGUIButton* button = Button(window, c.track);
        EXPECT_EQ(button->IsEnabled(), c.enabled) << "track " << c.track << " at " << c.level << " with " << c.points;
        EXPECT_EQ(button->GetValue().ToUTF8(), c.caption) << "track " << c.track << " at " << c.level;
        ClickWidget(button, "ingame");
        EXPECT_EQ(Level(c.track), c.level + c.enabled) << "track " << c.track << " at " << c.level;
        EXPECT_EQ(Human()->GetResearchPoints(), c.enabled ? 0 : c.points) << "track " << c.track;
        SetLevel(c.track, 0);
        MessageWindowCollection->Reset();
    }
}

TEST_F(UpgradeWindowTest, TextsOfferTheNextLevelOrTellTheMaximum) {
    SetLevel(SHIP_SPEED, 3);
    SetLevel(MISSILES, 10);
    TMessageWindow_Upgrade* window = Open();
    ASSERT_NE(window, nullptr);
    Render("ingame");
    EXPECT_EQ(TrackText(SHIP_SPEED),
              "Upgrading ship speed to |color=114,177,75|level4|/color| allows your space ships to travel faster by "
              "|color=114,177,75|35.0 %|/color|.")
        << AllTexts();
    EXPECT_EQ(TrackText(FERTILITY),
              "Upgrading fertility to |color=114,177,75|level1|/color| will increase population growth rate by "
              "|color=114,177,75|1.0 %|/color|.");
    EXPECT_EQ(TrackText(RESEARCH),
              "Upgrading research efficiency to |color=114,177,75|level1|/color| increases production of research "
              "points by |color=114,177,75|1.0 %|/color|.");
    EXPECT_EQ(TrackText(MISSILES),
              "Missile refill rate reached maximum level. Your refill rate is increased by  "
              "|color=114,177,75|100.4 %|/color|.");
    EXPECT_TRUE(Drawn("Knowledge Hub")) << "the caption";
}

// The texts wrap before the buttons' column: drawn without the buttons, at every level, no pixel of
// a text (light grey, or the highlight's green) stands where the buttons are.
TEST_F(UpgradeWindowTest, NoCharacterOfTheTextsIsUnderAButton) {
    const Track tracks[] = {FERTILITY, SHIP_SPEED, RESEARCH, MISSILES};
    for (int32_t level : {0, 9, 10}) {
        for (Track t : tracks) SetLevel(t, level);
        TMessageWindow_Upgrade* window = Open();
        ASSERT_NE(window, nullptr);
        for (Track t : tracks) Button(window, t)->Hide();
        Render("ingame");
        const int32_t x = 164, y = 39, w = 62, h = 114 + 17 - 39;
        EXPECT_EQ(CountColour(x, y, w, h, 179, 179, 179) + CountColour(x, y, w, h, 114, 177, 75), 0)
            << "level " << level << AllTexts();
        EXPECT_GT(CountColour(28, y, x - 28, h, 179, 179, 179), 0) << "level " << level << ": the texts are drawn";
        MessageWindowCollection->Reset();
    }
}

// At their maximum the four buttons show the same caption, on two lines inside the button: the
// caption's light pixels right of the icon are alike in all four, and none is drawn in the rows just
// above or below a button.
TEST_F(UpgradeWindowTest, TheMaximumCaptionStaysInsideItsButtonOnEveryTrack) {
    const Track tracks[] = {FERTILITY, SHIP_SPEED, RESEARCH, MISSILES};
    for (Track t : tracks) SetLevel(t, 10);
    TMessageWindow_Upgrade* window = Open();
    ASSERT_NE(window, nullptr);
    Render("ingame");
    auto lightPixels = [](int32_t x, int32_t y, int32_t w, int32_t h) {
        std::vector<uint8_t> rgba;
        std::vector<bool> light;
        if (ReadFramePixels(x, y, w, h, rgba))
            for (size_t i = 0; i + 3 < rgba.size(); i += 4) light.push_back(rgba[i] > 200 && rgba[i + 1] > 200);
        return light;
    };
    std::vector<std::vector<bool>> captions;
    for (Track t : tracks) {
        TGameGUIButton* button = Button(window, t);
        const int32_t bx = int32_t(button->GetScreenX()), by = int32_t(button->GetScreenY());
        for (int32_t y : {by - 3, by + 17}) {
            std::vector<bool> outside = lightPixels(bx, y, 62, 3);
            EXPECT_EQ(std::count(outside.begin(), outside.end(), true), 0) << "caption outside the button of track " << t;
        }
        captions.push_back(lightPixels(bx + 14, by, 62 - 14, 17));
    }
    EXPECT_GT(std::count(captions[0].begin(), captions[0].end(), true), 20) << "a caption is drawn";
    for (size_t t = 1; t < captions.size(); ++t) EXPECT_EQ(captions[t], captions[0]) << "track " << t;
}

TEST_F(UpgradeWindowTest, ClosingRestoresThePauseFoundAtOpening) {
    struct Case {
        const char* how;
        int32_t pausedBefore;
    };
    const Case cases[] = {{"DONE", 0}, {"DONE", 1}, {"right click", 0}, {"right click", 1}, {"Escape", 0}, {"Escape", 1}};
    for (const Case& c : cases) {
        game->SetPaused(c.pausedBefore);
        TMessageWindow_Upgrade* window = Open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(game->IsPaused(), 1) << c.how << ": paused while open";
        const std::string how = c.how;
        if (how == "DONE") ClickWidget(window->buttonDone, "ingame");
        else if (how == "right click") RightClick(5, 5, "ingame");
        else Escape("ingame");
        EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0) << how;
        EXPECT_EQ(game->IsPaused(), c.pausedBefore) << how << " with the match " << (c.pausedBefore ? "paused" : "running");
    }
}

// A right click closes the window and is used up in its step: the player controls, which run
// after the windows in the same step, do not take it for a right click in the view.
TEST_F(UpgradeWindowTest, TheRightClickThatClosesTheWindowKeepsTheSelection) {
    TPlanet* own = nullptr;
    for (TPlanet* planet : *space->planets)
        if (planet->ownerID == game->playerID) own = planet;
    ASSERT_NE(own, nullptr);
    space->DeselectPlanets();
    space->AddSelectedPlanet(own);
    ASSERT_NE(Open(), nullptr);
    Later();
    InputFixture::MoveTo(100, 100);  // over the space view
    InputFixture::PressButton(2, 100, 100);
    Pass("ingame");
    EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0);
    UpdatePlayerControls(game);
    EXPECT_EQ(Len(space->selectedPlanets), 1) << "the selection was cleared by the closing click";
    InputFixture::ReleaseButton(2, 100, 100);
    Pass("ingame");
}

}  // namespace
