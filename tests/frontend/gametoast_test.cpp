// The game's notices: their height from caption, body, sprite borders and lifetime, captions set
// twice, the lifetime bar drawn into a real window, and the notice of a beaten computer player.
#include "source/frontend/gametoast.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/frontend/match_support.h"

namespace {

// The toast defaults of the game and a fresh collection with the "TOPLEFT" spawn point.
template <class Base>
class ToastFixture : public MatchFixture<Base> {
protected:
    // The collection singleton in place before the test, put back in TearDown so this fixture's
    // fresh collection does not leak into other tests.
    TToastMessageCollection* savedCollection = nullptr;
    void SetUp() override {
        MatchFixture<Base>::SetUp();
        // Nulling the instance makes GetToastMessageCollection build a new collection, and
        // clearing _eventsRegistered lets that new collection register its events again.
        savedCollection = TToastMessageCollection::_instance;
        TToastMessageCollection::_instance = nullptr;
        TToastMessageCollection::_eventsRegistered = 0;
        // A 90 pixel wide toast is the width the height test expects without a sprite; the 3, 3
        // text offset also shifts the drawn lifetime bar 3 pixels right.
        TToastMessage::defaultDimension = new TVec2D(90, 20);
        TToastMessage::defaultLifeTimeBarHeight = 2;
        TToastMessage::defaultLifeTimeBarColor = TColor::Create(134, 122, 222);
        TToastMessage::defaultLifeTimeBarBottomY = 5;
        TToastMessage::defaultTextOffset = new TVec2D(3, 3);
        // The spawn rectangle starts at x 2, y 7, so a toast placed here has its top-left corner
        // there; the drawing test counts rows from y 7.
        GetToastMessageCollection()->AddNewSpawnPoint(new TRectangle(2, 7, 90, 100), new TVec2D(0, 0), "TOPLEFT");
    }
    void TearDown() override {
        TToastMessageCollection::_instance = savedCollection;
        MatchFixture<Base>::TearDown();
    }
    // The first message queued at the "TOPLEFT" spawn point, or null when that point is missing or
    // empty.
    static TToastMessage* First() {
        auto* spawn = Cast<TToastMessageSpawnPoint>(GetToastMessageCollection()->spawnPoints->ValueForKey("TOPLEFT"));
        return spawn && spawn->messages->Count() > 0 ? Cast<TToastMessage>(spawn->messages->First()) : nullptr;
    }
};

using GameToast = ToastFixture<AppLayerTest>;
using GameToastDrawing = ToastFixture<WindowTest>;

// The pixel height of the text wrapped to the width in this font, which the toast's own height is
// checked against.
float Block(TBitmapFont* font, const char* text, float width) {
    return font->GetBlockDimension(text, width, -1, -1)->y;
}

// Expected height is caption block + 2 + body block, plus 5 for the sprite's top and bottom
// borders (3 + 2) and 5 more when a lifetime is set; the sprite's left and right borders (4 + 5)
// narrow the content from 90 to 81.
TEST_F(GameToast, ItsHeightIsCaptionGapBodyBordersAndTheBarsRoom) {
    TBitmapFont* caption = GetBitmapFont("default");
    TBitmapFont* body = GetBitmapFont("small");
    const struct {
        const char *captionText, *bodyText;
        float lifetime;
        bool sprite;  // a background sprite with content borders top 3, left 4, bottom 2, right 5
    } cases[] = {{"Gone...", "Someone was removed from the system.", 0, false},
                 {"Gone...", "Someone was removed from the system.", 2.5f, false},
                 {"", "", 0, false},
                 {"Gone...", "Someone was removed from the system.", 2.5f, true}};
    for (const auto& c : cases) {
        auto* toast = new TGameToastMessage();
        toast->captionFont = caption;
        toast->textFont = body;
        if (c.sprite) {
            auto* sprite = new TSprite();
            sprite->ninePatch_contentBorder = new TRectangle(3, 4, 2, 5);
            toast->backgroundSprite = sprite;
        } else {
            toast->showBackgroundSprite = 0;
        }
        toast->SetLifeTime(c.lifetime);
        toast->SetCaption(c.captionText);
        toast->SetText(c.bodyText);
        // Recalculated after the setters so the height reflects the final fonts, lifetime and
        // texts together.
        toast->RecalculateHeight();
        const float width = c.sprite ? 81 : 90;
        EXPECT_EQ(toast->GetContentWidth(), int32_t(width));
        int32_t expected = int32_t(Block(caption, c.captionText, width)) + 2 + int32_t(Block(body, c.bodyText, width));
        if (c.sprite) expected += 5;
        if (c.lifetime > 0) expected += 5;
        EXPECT_EQ(toast->area->GetIntH(), expected) << c.captionText << " " << c.lifetime << " " << c.sprite;
    }
}

// SetCaption and SetText return 1 when the text changes and 0 when it is the same, and only a
// change recalculates the height.
TEST_F(GameToast, TheSameTextTwiceChangesNothing) {
    auto* toast = new TGameToastMessage();
    toast->showBackgroundSprite = 0;
    EXPECT_EQ(toast->SetCaption("Gone..."), 1);
    // An odd height that a recalculation would overwrite, which shows whether the repeated caption
    // triggered one.
    toast->area->SetH(99);
    EXPECT_EQ(toast->SetCaption("Gone..."), 0);
    EXPECT_EQ(toast->area->GetIntH(), 99);  // not recalculated
    // A fresh toast's body already counts as equal to the empty string, so this is no change.
    EXPECT_EQ(toast->SetText(""), 0);
    EXPECT_EQ(toast->SetText("x"), 1);
}

// Losing player 2 should queue a notice at the TOPLEFT spawn point with the "Gone..." caption,
// that player's name in the body, a yellow caption and a 2.5 s lifetime.
TEST_F(GameToast, ABeatenComputerPlayerIsAnnouncedTopLeft) {
    Play({TestGame::Player(3, "human"), TestGame::Player(5)}, {TestGame::Planet(40, 40, 1), TestGame::Planet(90, 40, 2)});
    game->SetPlayerLost(2);
    auto* toast = Cast<TGameToastMessage>(First());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->caption.ToUTF8(), "Gone...");
    // With an empty name the body check would pass on the fixed suffix alone.
    ASSERT_FALSE(game->GetPlayer(2)->name.IsEmpty());
    EXPECT_EQ(toast->text.ToUTF8(), (game->GetPlayer(2)->name + " was removed from the system.").ToUTF8());
    EXPECT_EQ(Hex(Rgb(toast->captionColor)), Hex(Rgb(213, 223, 124)));
    EXPECT_EQ(toast->_lifeTime, 2.5f);
    EXPECT_NE(toast->captionFont, nullptr);
    EXPECT_NE(toast->textFont, nullptr);
}

// The 2 row bar sits 4 rows above the toast's bottom row, starts at x 5 (area x 2 plus text offset
// 3) and is as long as the remaining share of 2.5 s times 90: 90 at 2.5 s, 45 at 1.25 s.
TEST_F(GameToastDrawing, TheLifetimeBarShrinksAboveTheBottomEdge) {
    OpenWindow();
    auto* toast = new TGameToastMessage();
    toast->showBackgroundSprite = 0;
    toast->SetLifeTime(2.5f);
    ASSERT_EQ(GetToastMessageCollection()->AddMessage(toast, "TOPLEFT"), 1);
    toast->SetOpen();
    const uint32_t bar = Rgb(134, 122, 222);
    const int32_t bottom = 7 + toast->area->GetIntH();  // the first row below the toast
    for (float left : {2.5f, 1.25f}) {
        // Setting the remaining lifetime directly fixes the bar length without running time.
        toast->_lifeTime = left;
        // A black frame makes every pixel the bar does not touch read as 0.
        ClearTo(0, 0, 0);
        GetToastMessageCollection()->Render(0, 0);
        const int32_t width = left == 2.5f ? 90 : 45;
        EXPECT_EQ(Hex(PixelAt(5, bottom - 5)), Hex(bar)) << left;
        EXPECT_EQ(Hex(PixelAt(5, bottom - 4)), Hex(bar)) << left;
        EXPECT_EQ(PixelAt(5, bottom - 3), 0u) << left;
        EXPECT_EQ(PixelAt(5, bottom - 6), 0u) << left;
        // Shifted by the text offset, a full bar runs 3 pixels past the toast and is cut at the area.
        EXPECT_EQ(Hex(PixelAt(std::min(5 + width - 1, 91), bottom - 5)), Hex(bar)) << left;
        // Only when the column after the bar is still inside the area (5 + 45 = 50) can it be
        // expected black.
        if (width < 87) {
            EXPECT_EQ(PixelAt(5 + width, bottom - 5), 0u) << left;
        }
    }
}

}  // namespace
