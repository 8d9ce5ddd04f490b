// Toast messages at 30 updates per second: opening and closing counted in update steps, lifetimes,
// clicks, the stacking geometry of spawn points, adding and removing, and clipping to the area.
#include "framework/app/toastmessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/imagefont.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/inputsnapshot.h"
#include "tests/app/app_support.h"

namespace {

// Holds each fired event as its trigger name, plus the mouse button when the event's data has one.
// The expected entries are in lower case even though the listeners are registered in mixed case.
std::vector<std::string> g_events;

int32_t NoteEvent(TEventBase* e) {
    std::string line = e->getTrigger().ToUTF8();
    if (TData* d = e->GetData())
        if (d->Has("mouseButton")) line += " " + std::to_string(d->GetInt("mouseButton"));
    g_events.push_back(line);
    return 0;
}

// Notes where it is drawn and at which alpha.
class TNoteToast : public TToastMessage {
public:
    std::vector<std::string> drawn;
    std::vector<float> alphas;
    // Records the screen position and the draw alpha at the moment the content is drawn.
    void RenderContent(float x, float y) override {
        drawn.push_back(std::to_string(int(GetScreenX() + x)) + "," + std::to_string(int(GetScreenY() + y)));
        alphas.push_back(GetDrawState().GetAlpha());
    }
};

class Toasts : public AppLayerTest {
protected:
    TToastMessageCollection* toasts = nullptr;

    void SetUp() override {
        AppLayerTest::SetUp();
        // Saves the singleton and the events-registered flag, then clears both, so
        // GetToastMessageCollection builds a fresh collection that registers its events again;
        // TearDown restores both.
        _collection = TToastMessageCollection::_instance;
        _registered = TToastMessageCollection::_eventsRegistered;
        TToastMessageCollection::_instance = nullptr;
        TToastMessageCollection::_eventsRegistered = 0;
        toasts = GetToastMessageCollection();
        g_events.clear();
        for (const char* t : {"toastmessage.onOpen", "toastmessage.onClose", "toastmessage.onClick",
                              "ToastMessageCollection.onAddMessage"})
            EventManager->registerListenerFunction(t, &NoteEvent);
        // TOPLEFT spans y 7 to 107 with alignment (0, 0). BOTTOMLEFT spans y 91 to 191 with
        // alignment (0, 1), so its toasts stack up from 191.
        toasts->AddNewSpawnPoint(new TRectangle(2, 7, 90, 100), new TVec2D(0, 0), "TOPLEFT");
        toasts->AddNewSpawnPoint(new TRectangle(2, 91, 90, 100), new TVec2D(0, 1), "BOTTOMLEFT");
    }
    void TearDown() override {
        TToastMessageCollection::_instance = _collection;
        TToastMessageCollection::_eventsRegistered = _registered;
        AppLayerTest::TearDown();
    }
    // One update step: the clock, the input snapshot, then the toasts.
    void Tick() {
        // The clock advances 33 ms, then input is captured, then the toasts update, so each update
        // sees the input of its own tick.
        input.clock.Advance(33);
        TakeInputSnapshot();
        toasts->Update();
    }
    // Ticks until the event was seen; the number of the tick, 0 when it never was.
    int32_t TicksUntil(const std::string& event, int32_t limit = 200) {
        // Like UpdatesUntil, it does not clear g_events, so an event seen earlier is found in the
        // first tick.
        for (int32_t n = 1; n <= limit; ++n) {
            Tick();
            for (const std::string& e : g_events)
                if (e == event) return n;
        }
        return 0;
    }
    TToastMessageSpawnPoint* Spawn(const char* name) {
        return Cast<TToastMessageSpawnPoint>(toasts->spawnPoints->ValueForKey(name));
    }
    static TNoteToast* Toast(int32_t height) {
        auto* t = new TNoteToast();
        // Every test toast is 60 wide.
        t->SetDimension(60, height);
        return t;
    }

private:
    TToastMessageCollection* _collection = nullptr;
    int32_t _registered = 0;
};

TEST_F(Toasts, ANewToastFadesInLinearlyAndOpensInTheEighthUpdate) {
    TNoteToast* t = Toast(20);
    // A new toast starts closed and animating, which means it is opening.
    EXPECT_TRUE(t->HasStatus(TToastMessage::STATUS_CLOSED) && t->HasStatus(TToastMessage::STATUS_ANIMATING));
    toasts->AddMessage(t, "topleft");
    EXPECT_EQ(g_events, (std::vector<std::string>{"toastmessagecollection.onaddmessage"}));
    g_events.clear();
    // An alpha of 0.5 is set so the fade can be seen scaling the current alpha rather than
    // replacing it.
    GetDrawState().SetAlpha(0.5f);
    for (int32_t n = 1; n <= 8; ++n) {
        Tick();
        toasts->Render(0, 0);
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{"toastmessage.onopen"}));
    EXPECT_EQ(t->IsOpen(), 1);
    ASSERT_EQ(t->alphas.size(), 8u);
    // The opening takes 0.25 s. Update 1 gives 0.5 x (1/30) / 0.25 ≈ 0.067, and update 7 gives 0.5
    // x 0.933 ≈ 0.467. In update 8, 8/30 ≈ 0.267 passes 0.25, so the toast is open.
    for (int32_t k = 1; k <= 7; ++k) EXPECT_NEAR(t->alphas[k - 1], 0.5f * (k / 30.0f) / 0.25f, 1e-5) << "update " << k;
    EXPECT_FLOAT_EQ(t->alphas[7], 0.5f) << "open: the current alpha";
    EXPECT_FLOAT_EQ(GetDrawState().GetAlpha(), 0.5f) << "alpha restored";
    GetDrawState().SetAlpha(1);
}

TEST_F(Toasts, TheOpeningProgressIsTheTimeOverTheDurationClamped) {
    // Progress is time gone over duration, clamped: 0.1 / 0.25 = 0.4, and 0 / 0 counts as open.
    const struct {
        float duration, timeGone, progress;
        const char* what;
    } cases[] = {
        {0.25f, 0.1f, 0.4f, "half way"},
        {0.25f, 0.5f, 1, "past the end"},
        {0, 0, 1, "no duration and no time: open, not 0 / 0"},
        {0, -0.1f, 0, "no duration, time before the start"},
        {0, 0.1f, 1, "no duration, time gone"},
        {-0.25f, 0.1f, 0, "a negative duration"},
    };
    for (const auto& c : cases) {
        TNoteToast* t = Toast(20);
        t->_openCloseDuration = c.duration;
        t->_openCloseTimeGone = c.timeGone;
        EXPECT_FLOAT_EQ(t->GetOpeningClosingProgress(), c.progress) << c.what;
    }
}

// Stays -1 until the close function runs.
int32_t g_closeFunctionSawItThere = -1;
// Records whether the toast was still in the collection when its close function ran.
int32_t NoteClose(TToastMessage* t) {
    g_closeFunctionSawItThere = GetToastMessageCollection()->ContainsMessage(t);
    g_events.push_back("close function");
    return 0;
}

TEST_F(Toasts, ALifetimeRunsOutThenTheToastFadesOutAndLeaves) {
    TNoteToast* t = Toast(20);
    // The lifetime is counted from the first update, opening included: 75 ticks of 1/30 s make
    // exactly 2.5 s, so closing starts in tick 76. The 0.25 s fade-out then ends in tick 83, the
    // eighth tick counting from 76.
    t->SetLifeTime(2.5f);
    t->SetOnCloseFunction(&NoteClose);
    toasts->AddMessage(t, "TOPLEFT");
    int32_t closingFrom = 0, closedIn = 0;
    for (int32_t n = 1; n <= 100 && !closedIn; ++n) {
        g_events.clear();
        Tick();
        if (!closingFrom && t->HasStatus(TToastMessage::STATUS_OPEN) && t->HasStatus(TToastMessage::STATUS_ANIMATING))
            closingFrom = n;
        if (!g_events.empty() && g_events[0] == "toastmessage.onclose") closedIn = n;
    }
    EXPECT_EQ(closingFrom, 76);
    EXPECT_EQ(closedIn, 83);
    // The onclose event comes before the close function, and the toast is already removed when
    // that function runs.
    EXPECT_EQ(g_events, (std::vector<std::string>{"toastmessage.onclose", "close function"}));
    EXPECT_EQ(g_closeFunctionSawItThere, 0) << "removed before the close function runs";
    EXPECT_EQ(t->IsClosed(), 1);
}

TEST_F(Toasts, ALifetimeShorterThanTheOpeningClosesOnceOpen) {
    TNoteToast* t = Toast(20);
    // A 0.2 s lifetime runs out before the 0.25 s opening ends. The toast still opens in tick 8,
    // then needs eight more ticks to fade out.
    t->SetLifeTime(0.2f);
    toasts->AddMessage(t, "TOPLEFT");
    g_events.clear();
    EXPECT_EQ(TicksUntil("toastmessage.onopen"), 8);
    EXPECT_EQ(TicksUntil("toastmessage.onclose", 30), 8);
    EXPECT_EQ(g_events, (std::vector<std::string>{"toastmessage.onopen", "toastmessage.onclose"}));
    EXPECT_EQ(toasts->ContainsMessage(t), 0);
}

// A lifetime that has run out counts no more: the toast shown again stays until it is clicked.
TEST_F(Toasts, AToastOpenedAgainAfterItsLifetimeStaysOpen) {
    TNoteToast* t = Toast(20);
    t->SetLifeTime(1.0f);
    toasts->AddMessage(t, "TOPLEFT");
    ASSERT_NE(TicksUntil("toastmessage.onclose"), 0);
    ASSERT_EQ(toasts->ContainsMessage(t), 0);
    // The toast is added and opened again. Its lifetime has already run out, so it counts no more
    // and no close comes within 60 ticks.
    toasts->AddMessage(t, "TOPLEFT");
    t->Open();
    g_events.clear();
    EXPECT_EQ(TicksUntil("toastmessage.onopen"), 8);
    EXPECT_EQ(TicksUntil("toastmessage.onclose", 60), 0);
    EXPECT_EQ(t->IsOpen(), 1);
    EXPECT_EQ(toasts->ContainsMessage(t), 1);
}

TEST_F(Toasts, SpawnPointsStackDownOrUp) {
    TNoteToast *low = Toast(20), *high = Toast(30);
    toasts->AddMessage(low, "BOTTOMLEFT");
    toasts->AddMessage(high, "BOTTOMLEFT");
    toasts->Render(0, 0);
    // Stacking up from 191: the 20-high toast is drawn at 171, and the 30-high one at 171 - 5 - 30
    // = 136, which leaves a 5 px gap.
    EXPECT_EQ(low->drawn, (std::vector<std::string>{"2,171"}));
    EXPECT_EQ(high->drawn, (std::vector<std::string>{"2,136"}));

    TNoteToast *a = Toast(20), *b = Toast(20), *c = Toast(20);
    for (TNoteToast* t : {a, b, c}) toasts->AddMessage(t, "TOPLEFT");
    toasts->Render(0, 0);
    // Stacking down from 7 with the same 5 px gap: 7, 7 + 20 + 5 = 32, then 57.
    EXPECT_EQ(a->drawn.back(), "2,7");
    EXPECT_EQ(b->drawn.back(), "2,32");
    EXPECT_EQ(c->drawn.back(), "2,57");

    TicksUntil("toastmessage.onopen");
    a->Close();
    TicksUntil("toastmessage.onclose");
    toasts->Render(0, 0);
    EXPECT_EQ(b->drawn.back(), "2,7") << "the others close the gap at once";
    EXPECT_EQ(c->drawn.back(), "2,32");

    auto* right = new TToastMessageSpawnPoint();
    right->name = "right";
    right->area->Init(100, 0, 90, 50);
    right->alignment = new TVec2D(1, 0);
    // The area runs from x 100 to 190, so a 60-wide toast with alignment 1 starts at 190 - 60 =
    // 130.
    toasts->AddSpawnPoint(right);
    TNoteToast* r = Toast(20);
    toasts->AddMessage(r, "RIGHT");
    toasts->Render(0, 0);
    EXPECT_EQ(r->drawn.back(), "130,0") << "flush with the right edge";
}

TEST_F(Toasts, AddingFirstPutsTheToastOnTopAndMissingAlignmentsGrowDown) {
    // A null alignment becomes (0, 0); the spawn point's parent is the collection; Spawn finds it
    // by a name in another case.
    toasts->AddNewSpawnPoint(new TRectangle(0, 10, 50, 100), nullptr, "plain");
    TToastMessageSpawnPoint* plain = Spawn("PLAIN");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plain->alignment, nullptr);
    EXPECT_EQ(plain->alignment->ToString().ToUTF8(), "0, 0");
    EXPECT_EQ(plain->parent, toasts);

    TNoteToast *first = Toast(20), *top = Toast(30);
    toasts->AddMessage(first, "plain");
    // AddMessageFirst puts the toast in front: top is drawn at y 10, and first at 10 + 30 + 5 =
    // 45.
    EXPECT_EQ(toasts->AddMessageFirst(top, "plain"), 1);
    toasts->Render(0, 0);
    EXPECT_EQ(top->drawn.back(), "0,10");
    EXPECT_EQ(first->drawn.back(), "0,45");
}

TEST_F(Toasts, AddingChecksTheNameAndDuplicates) {
    TNoteToast* t = Toast(20);
    // An unknown spawn name returns 0, fires no event and sets no parent.
    EXPECT_EQ(toasts->AddMessage(t, "NOPE"), 0);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(t->parent, nullptr);
    EXPECT_EQ(toasts->AddMessage(t, "topleft", 1), 1);
    EXPECT_EQ(t->parent, Spawn("TOPLEFT"));
    // A toast already in one spawn point is refused by another spawn point and by the same one
    // again, so the count stays 1.
    EXPECT_EQ(toasts->AddMessage(t, "BOTTOMLEFT", 1), 0) << "shown elsewhere already";
    EXPECT_EQ(Spawn("TOPLEFT")->AddMessage(t, 1), 0);
    EXPECT_EQ(Spawn("TOPLEFT")->messages->Count(), 1);

    t->SetGUID("note");
    EXPECT_EQ(toasts->GetMessageByGUID("note"), t);
    EXPECT_EQ(toasts->GetMessageByGUID("other"), nullptr);
    // The first removal returns 1 and the second returns 0; the toast's parent is not cleared.
    EXPECT_EQ(toasts->RemoveMessage(t), 1);
    EXPECT_EQ(toasts->RemoveMessage(t), 0);
    EXPECT_EQ(t->parent, Spawn("TOPLEFT")) << "the parent link stays";
    // An empty GUID falls back to "toastmessage-" followed by the id.
    t->SetGUID("");
    EXPECT_EQ(t->GetGUID().ToUTF8(), "toastmessage-" + std::to_string(t->id));
}

TEST_F(Toasts, RemovingAllEmptiesEverySpawnPointAtOnce) {
    toasts->AddMessage(Toast(20), "TOPLEFT");
    toasts->AddMessage(Toast(20), "BOTTOMLEFT");
    g_events.clear();
    // Both spawn points are emptied at once, and the next tick fires no event, so removing a toast
    // does not raise onclose.
    EXPECT_EQ(toasts->RemoveAllMessages(), 0);
    EXPECT_EQ(Spawn("TOPLEFT")->messages->Count(), 0);
    EXPECT_EQ(Spawn("BOTTOMLEFT")->messages->Count(), 0);
    Tick();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(Toasts, AClickClosesAnOpenToastAndIsConsumed) {
    struct Case {
        const char* what;
        int32_t ticksBefore;  // updates before the click
        bool closeBefore;
        bool opensAfter, closingAfter;
    } cases[] = {
        {"open", 8, false, false, true},
        {"opening", 3, false, true, false},
        {"closing", 8, true, false, true},  // its fade-out starts again
    };
    for (const Case& c : cases) {
        toasts->RemoveAllMessages();
        // The click at (10, 10) lies inside this toast.
        TNoteToast* t = Toast(20);  // at (2, 7) to (62, 27)
        toasts->AddMessage(t, "TOPLEFT");
        for (int32_t i = 0; i < c.ticksBefore; ++i) Tick();
        if (c.closeBefore) {
            t->Close();
            Tick();
        }
        float timeGone = t->_openCloseTimeGone;
        g_events.clear();
        // The press is handled in the tick between press and release. isHit(1) being 0 afterwards
        // shows the toast consumed the click.
        InputFixture::PressButton(1, 10, 10);
        Tick();
        InputFixture::ReleaseButton(1, 10, 10);
        EXPECT_EQ(g_events, (std::vector<std::string>{"toastmessage.onclick 1"})) << c.what;
        EXPECT_EQ(MOUSEMANAGER->isHit(1), 0) << c.what << ": consumed";
        EXPECT_EQ(t->HasStatus(TToastMessage::STATUS_OPEN) && t->HasStatus(TToastMessage::STATUS_ANIMATING),
                  c.closingAfter)
            << c.what;
        EXPECT_EQ(t->HasStatus(TToastMessage::STATUS_CLOSED) != 0, c.opensAfter) << c.what;
        // An opening toast ignores the click, and its fade goes on by one step of 1/30 s. An open
        // or closing toast starts its fade-out from 0.
        if (c.opensAfter) {
            EXPECT_FLOAT_EQ(t->_openCloseTimeGone, timeGone + 1.0f / 30) << c.what << ": the fade goes on";
        } else {
            EXPECT_FLOAT_EQ(t->_openCloseTimeGone, 0) << c.what << ": the fade-out starts";
        }
        Tick();
    }

    toasts->RemoveAllMessages();
    TNoteToast* t = Toast(20);
    toasts->AddMessage(t, "TOPLEFT");
    for (int32_t i = 0; i < 8; ++i) Tick();
    g_events.clear();
    // x 80 is past the toast's right edge at 62, so no event fires, the click stays unconsumed and
    // the toast stays open.
    InputFixture::PressButton(1, 80, 10);  // beside the toast
    Tick();
    InputFixture::ReleaseButton(1, 80, 10);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(MOUSEMANAGER->isHit(1), 1);
    EXPECT_EQ(t->IsOpen(), 1);
}

TEST_F(Toasts, OpenAndCloseStartTheirFadeFromClosedAndFromOpenOnly) {
    enum class Call { Open, Close };
    struct Case {
        const char* what;
        int32_t ticks;  // updates after the construction
        bool closing;   // Close() and two more updates before the call
        Call call;
        bool restarted;  // the fade starts from 0
        bool animatingAfter;
    } cases[] = {
        {"Open while opening", 3, false, Call::Open, true, true},
        {"Open while open", 8, false, Call::Open, false, false},
        {"Open while closing", 8, true, Call::Open, false, true},
        {"Close while opening", 3, false, Call::Close, false, true},
        {"Close while open", 8, false, Call::Close, true, true},
        {"Close while closing", 8, true, Call::Close, true, true},
    };
    for (const Case& c : cases) {
        TNoteToast* t = Toast(20);
        // Updates the toast directly, without a collection or a spawn point.
        for (int32_t i = 0; i < c.ticks; ++i) t->Update();
        if (c.closing) {
            t->Close();
            t->Update();
            t->Update();
        }
        const int32_t status = t->_status;
        const float timeGone = t->_openCloseTimeGone;
        if (c.call == Call::Open) t->Open();
        else t->Close();
        EXPECT_FLOAT_EQ(t->_openCloseTimeGone, c.restarted ? 0 : timeGone) << c.what;
        EXPECT_EQ(t->HasStatus(TToastMessage::STATUS_ANIMATING) != 0, c.animatingAfter) << c.what;
        EXPECT_EQ(t->_status & ~TToastMessage::STATUS_ANIMATING, status & ~TToastMessage::STATUS_ANIMATING)
            << c.what << ": open and closed stay until the fade ends";
    }
}

TEST_F(Toasts, TheCloseListenerIgnoresOtherSenders) {
    TEventSimple* other = TEventSimple::Create("toastmessage.onClose", nullptr, new TEntity());
    // An onClose event whose sender is not a toast is ignored and returns 0. RegisterEvents
    // returns 0 because the collection registered its events when it was built.
    EXPECT_EQ(TToastMessageCollection::onCloseToastMessage(other), 0);
    EXPECT_EQ(TToastMessageCollection::RegisterEvents(), 0) << "registered by the construction";
}

class ToastFrames : public WindowTest {};

TEST_F(ToastFrames, AToastIsCutAtItsSpawnAreasEdges) {
    OpenWindow();
    // The singleton is replaced for each case and restored by hand at the end.
    TToastMessageCollection* saved = TToastMessageCollection::_instance;
    struct Case {
        const char* what;
        float alignX;
        std::initializer_list<PixelProbe> probes;
    } cases[] = {
        {"left aligned", 0,
         {{52, 45, 255, 255, 255, "inside"}, {108, 45, 255, 255, 255, "at the right edge"},
          {112, 45, 0, 0, 0, "past the right edge"}, {52, 38, 0, 0, 0, "above"}}},
        {"right aligned", 1,
         {{52, 45, 255, 255, 255, "at the left edge"}, {47, 45, 0, 0, 0, "past the left edge"},
          {112, 45, 0, 0, 0, "past the right edge"}}},
    };
    for (const Case& c : cases) {
        TToastMessageCollection::_instance = new TToastMessageCollection();
        TToastMessageCollection* toasts = TToastMessageCollection::_instance;
        // The area spans x 50 to 110 and y 40 to 70, and the toast is 100 wide. Left aligned, it
        // is drawn from 50 and cut at 110. Right aligned, it starts at 10 and is cut at 50.
        toasts->AddNewSpawnPoint(new TRectangle(50, 40, 60, 30), new TVec2D(c.alignX, 0), "area");
        auto* t = new TToastMessage();
        t->SetDimension(100, 20);
        t->SetOpen();
        toasts->AddMessage(t, "area");
        ClearTo(0, 0, 0);
        toasts->Render(0, 0);
        SCOPED_TRACE(c.what);
        ExpectPixels("toast_clip", c.probes);
        int32_t x, y, w, h;
        // The clipping must leave the viewport as the full 320 x 200 frame.
        GetGraphicsManager()->GetViewport(x, y, w, h);
        EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, 0, 320, 200})) << "viewport restored";
    }
    TToastMessageCollection::_instance = saved;
    GetGraphicsManager()->Flip(0);
}

TEST_F(ToastFrames, TheDefaultDrawingShowsTheAreaTheLifetimeBarAndTheText) {
    OpenWindow();
    TToastMessageCollection* saved = TToastMessageCollection::_instance;
    TToastMessageCollection::_instance = new TToastMessageCollection();
    TToastMessageCollection* toasts = TToastMessageCollection::_instance;
    toasts->AddNewSpawnPoint(new TRectangle(10, 10, 300, 100), new TVec2D(0, 0), "area");
    auto* t = new TToastMessage();  // 200 x 50 at (10, 10)
    t->SetOpen();
    t->SetLifeTime(2.0f);
    t->_lifeTime = 1.0f;  // half gone: the bar is trunc(190 x 0.5) = 95 wide
    t->_lifeTimeBarColor = TColor::Create(255, 0, 0);
    // The bar starts at x 16 and is 95 wide, so it is lit at 108 but not at 112; the rest of the
    // area is in the current blue.
    toasts->AddMessage(t, "area");
    ClearTo(0, 0, 0);
    GetDrawState().SetColor(0, 0, 255);
    toasts->Render(0, 0);
    ExpectPixels("toast_default", {{200, 20, 0, 0, 255, "area in the current colour"},
                                   {16, 50, 255, 0, 0, "bar start"},
                                   {108, 54, 255, 0, 0, "bar end"},
                                   {112, 50, 0, 0, 255, "past the bar"},
                                   {50, 44, 0, 0, 255, "above the bar"},
                                   {205, 58, 0, 0, 255, "bottom right of the area"},
                                   {212, 30, 0, 0, 0, "outside"}});
    TBitmapFont* font = GetImageFont();
    String text = t->name + " " + String::FromInt(t->id);
    // Counts lit pixels in the box the name and id text would fill at (15, 15).
    int32_t lit = LitPixels(15, 15, int32_t(font->GetWidth(text)) + 1, int32_t(font->GetHeight(text)) + 1);
    EXPECT_GT(lit, 20) << "the white text at the margin";
    // On failure the frame is saved so the drawn text can be inspected.
    if (lit <= 20) SaveFrame("toast_default_text");

    // A canvas image replaces all of it.
    TPixmap* green = TPixmap::Create(30, 20, PF_RGBA8888);
    green->ClearPixels(int32_t(0xFF00FF00));
    // Drawn at (10, 10), the 30 x 20 image covers x 12 to 38, while x 45 and the bar position stay
    // black.
    t->canvasImage = TImage::FromPixmap(green);
    ClearTo(0, 0, 0);
    toasts->Render(0, 0);
    ExpectPixels("toast_canvas", {{12, 12, 0, 255, 0, "the image"}, {38, 28, 0, 255, 0, "the image"},
                                  {45, 20, 0, 0, 0, "no area around it"}, {16, 50, 0, 0, 0, "no bar"}});
    TToastMessageCollection::_instance = saved;
    GetGraphicsManager()->Flip(0);
}

}  // namespace
