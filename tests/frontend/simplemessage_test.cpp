// Story messages: the OK button, the pause they take and give back, what closes them, palette
// colour numbers in their text, and how the text is drawn.
#include "source/frontend/simplemessage.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "source/frontend/gamefrontend.h"
#include "tests/frontend/hud_support.h"
#include "tests/frontend/window_support.h"

namespace {

// As the match opens them: through the game's front end.
TMessageWindow_SimpleMessage* OpenStory(const char* caption, const char* text) {
    (new TGameFrontEnd())->OpenMessageWindow(caption, text);
    // Takes the newest window of the collection, the one just opened; the dynamic_cast yields null
    // when that window is not a simple message, which the tests catch with ASSERT_NE.
    return dynamic_cast<TMessageWindow_SimpleMessage*>((*MessageWindowCollection->windows)[Len(MessageWindowCollection->windows) - 1]);
}

class SimpleMessage : public WindowStackTest {};

TEST_F(SimpleMessage, HasOneOkButtonAboveItsBottomThatOnlyTheWindowHandles) {
    // The widget count before opening, so the button can be shown to stay out of the GUI manager's
    // list.
    const int32_t widgets = GUIManager->List->Count();
    TMessageWindow_SimpleMessage* story = OpenStory("Rebels", "They come.");
    ASSERT_NE(story, nullptr);
    ASSERT_NE(story->guiButtonDone, nullptr);
    TRectangle* r = story->guiButtonDone->rect;
    EXPECT_EQ(r->GetX(), 85);
    // The window starts at y 16 and is 168 high, so the button's top lies 25 above its bottom, at
    // 159.
    EXPECT_EQ(r->GetY(), 16 + 168 - 25);
    EXPECT_EQ(r->GetW(), 80);
    EXPECT_EQ(r->GetH(), 17);
    EXPECT_EQ(story->guiButtonDone->GetValue(), String("OK"));
    EXPECT_EQ(story->guiButtonDone->GetLimitToState(), String("MessageWindowSimpleMessage"));
    EXPECT_EQ(GUIManager->List->Count(), widgets) << "not left in the GUI manager";
    TGUIButton* button = story->guiButtonDone;
    // Opening again must reuse the button made when the message was first opened.
    story->Open();
    EXPECT_EQ(story->guiButtonDone, button) << "made once";
}

// A closed message puts the pause back to what it was before opening: a running game runs again,
// and a paused one stays paused.
TEST_F(SimpleMessage, ClosesOnOkOrRightClickAndGivesThePauseBackOnlyWhenTheGameRan) {
    struct Case {
        const char* what;
        int32_t pausedBefore;
        int32_t x, y, button;
    } cases[] = {
        {"running, OK", 0, 125, 167, 1},
        {"running, right click anywhere", 0, 300, 190, 2},
        {"paused, OK", 1, 125, 167, 1},
        {"paused, right click", 1, 100, 50, 2},
    };
    // The OK clicks at (125, 167) fall inside the button's rectangle, x 85 to 164 and y 159 to
    // 175; right clicks close the message wherever they land.
    for (const Case& c : cases) {
        MessageWindowCollection->Reset();
        // Set before opening, so the check after the click compares against the state the message
        // found.
        game->SetPaused(c.pausedBefore);
        TMessageWindow_SimpleMessage* story = OpenStory("Caption", "Text");
        EXPECT_TRUE(game->IsPaused()) << c.what << ": an open message pauses the game";
        Click(c.x, c.y, c.button);
        EXPECT_EQ(story->_destroyed, 1) << c.what;
        EXPECT_EQ(Count(), 0) << c.what;
        EXPECT_EQ(game->IsPaused(), c.pausedBefore) << c.what;
        // Neither click may remain for whatever runs after the message.
        EXPECT_FALSE(MOUSEMANAGER->isClicked(1) || MOUSEMANAGER->isHit(2)) << c.what << ": the mouse is used up";
    }
}

TEST_F(SimpleMessage, IgnoresEscapeAndLeftClicksBesideTheButton) {
    game->SetPaused(0);
    TMessageWindow_SimpleMessage* story = OpenStory("Caption", "Text");
    Escape();
    // (40, 60) lies well left of and above the button, so only a click on OK counts.
    Click(40, 60);
    EXPECT_EQ(story->_destroyed, 0);
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(game->IsPaused());
}

TEST_F(SimpleMessage, NestedMessagesKeepThePauseUntilTheFirstCloses) {
    game->SetPaused(0);
    TMessageWindow_SimpleMessage* first = OpenStory("One", "First");
    TMessageWindow_SimpleMessage* second = OpenStory("Two", "Second");
    // Both buttons share one place; the click reaches the top window, the second message.
    Click(125, 167);
    EXPECT_EQ(second->_destroyed, 1);
    EXPECT_EQ(first->_destroyed, 0) << "one click closes one message";
    // The second message found the game already paused, so closing it keeps the pause.
    EXPECT_TRUE(game->IsPaused()) << "the second message opened in a paused game";
    Click(125, 167);
    EXPECT_EQ(first->_destroyed, 1);
    EXPECT_FALSE(game->IsPaused());
}

TEST(SimpleMessageMarkup, PaletteNumbersBecomeTheirColours) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"|color=2|x", "|color=146,74,64|x"},
        {"a|color=0|b|/color|c", "a|color=0,0,0|b|/color|c"},
        {"|color=1||color=10|", "|color=255,255,255||color=193,129,120|"},
        {"|color=16|x", "|color=16|x"},
        {"|color=255,0,0|x", "|color=255,0,0|x"},
        {"no mark-up", "no mark-up"},
    };
    // Palette numbers become their r,g,b values; 16 and a colour already given as three numbers
    // stay as written.
    for (const Case& c : cases)
        EXPECT_EQ(TMessageWindow_SimpleMessage::ApplyPaletteMarkup(c.text).ToUTF8(), c.expected) << c.text;
}

// --- drawn ---

class SimpleMessageFrame : public GameWindowTest {
protected:
    TestGame* match = nullptr;
    void SetUp() override {
        GameWindowTest::SetUp();
        // A skipped test leaves match null, and deleting null in TearDown does nothing.
        if (IsSkipped()) return;
        match = new TestGame();
    }
    void TearDown() override {
        delete match;
        GameWindowTest::TearDown();
    }
};

TEST_F(SimpleMessageFrame, TextNamingPaletteColourTwoIsDrawnInItsRed) {
    struct Case {
        const char* text;
        bool red;
    } cases[] = {{"|color=2|XXXXXXXX", true}, {"XXXXXXXX", false}};
    for (const Case& c : cases) {
        MessageWindowCollection->Reset();
        OpenStory("Caption", c.text);
        Clear();
        MessageWindowCollection->Render("ingame");
        // The text block starts at (25, 36), below the caption.
        const int32_t red = CountColour(25, 36, 80, 12, 146, 74, 64);
        if (c.red) {
            EXPECT_GT(red, 10) << c.text;
        } else {
            EXPECT_EQ(red, 0) << c.text;
        }
        // The red and white pixels together show glyphs were drawn whichever colour the text took.
        EXPECT_GT(CountColour(25, 36, 80, 12, 255, 255, 255) + red, 10) << c.text << ": some text is drawn";
    }
}

}  // namespace
