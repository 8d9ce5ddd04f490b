// Screens and faders: the fade from one screen to the next counted in update steps, the manager's
// names and exit screen, going back, the layer passes, and what the faders draw.
#include "framework/app/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/app/entity.h"
#include "framework/app/graphicalapp.h"
#include "framework/app/layer.h"
#include "tests/app/app_support.h"

namespace {

// Appends "drawn <name>" to the fixture's trace, so the drawing of the layers lands in the same
// list as the screen's own entries and their order can be checked together.
class TNoteEntity : public TEntity {
public:
    TNoteEntity(const char* label, std::vector<std::string>* trace) : _trace(trace) { name = label; }
    int32_t Render(float, float, TVec2D*) override {
        _trace->push_back("drawn " + name.ToUTF8());
        return 0;
    }

private:
    std::vector<std::string>* _trace;
};

// Each test gets a new TGraphicalApp after the base SetUp; every screen made by MakeScreen writes
// into the same trace.
class Screens : public AppLayerTest {
protected:
    std::vector<std::string> trace;
    TGraphicalApp* app = nullptr;

    void SetUp() override {
        AppLayerTest::SetUp();
        app = new TGraphicalApp();
    }
    TTraceScreen* MakeScreen(const char* name) { return new TTraceScreen(name, &trace); }
    // Runs updates until the trace shows the entry; the number of the update, 0 when it never does.
    int32_t UpdatesUntil(const std::string& entry, int32_t limit = 60) {
        // Counts from 1 and scans the whole trace after each update, so the result is the update
        // in which the entry first appears. The trace is not cleared here, so callers clear it
        // before calling.
        for (int32_t n = 1; n <= limit; ++n) {
            app->Update();
            for (const std::string& t : trace)
                if (t == entry) return n;
        }
        return 0;
    }
};

TEST_F(Screens, FadingToAnotherScreenKillsThisOneAndFadesTheNextIn) {
    TTraceScreen* a = MakeScreen("A");
    TTraceScreen* b = MakeScreen("B");
    TTraceScreen* c = MakeScreen("C");
    a->PrepareStart();
    trace.clear();
    a->FadeToScreen(b, 0.2f, 1);
    // FadeToScreen is called again while the fade to b is still running, so this call is dropped
    // and next stays b.
    a->FadeToScreen(c, 0.1f, 1);  // a fade is running: ignored
    EXPECT_EQ(GetScreenManager()->GetNext(), b);

    // Each update is 1/30 s, so after six updates exactly 0.2 s has gone by. The kill comes only
    // in the seventh update, which shows the fade ends strictly after its duration.
    EXPECT_EQ(UpdatesUntil("A.Kill"), 7) << "six steps of 1/30 s are exactly 0.2 s, not more";
    EXPECT_EQ(GetScreenManager()->GetCurrent(), b);
    EXPECT_EQ(trace.back(), "B.PrepareStart");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "A.Update"), 6) << "no update after the kill";
    // The next screen starts fading in with the duration of the fade-out, 0.2 s; its autoFadeIn is
    // 0.
    EXPECT_TRUE(b->IsFading());
    EXPECT_FLOAT_EQ(b->fadeInEffect->duration, 0.2f);
    EXPECT_EQ(b->autoFadeIn, 0);

    trace.clear();
    // The fade-in also ends in the seventh update. In that update RunAfterFadeIn is recorded
    // before B.Update, so it runs ahead of the screen's update in the same step.
    EXPECT_EQ(UpdatesUntil("B.RunAfterFadeIn"), 7);
    EXPECT_FALSE(b->IsFading());
    std::vector<std::string> expected(6, "B.Update");
    expected.insert(expected.end(), {"B.RunAfterFadeIn", "B.Update"});
    EXPECT_EQ(trace, expected);
    // c was the target of the dropped call, so the manager never registered it under its name.
    EXPECT_EQ(GetScreenManager()->Get("c"), nullptr) << "the ignored target was never prepared";
}

TEST_F(Screens, AFadeThatHoldsTheScreenSkipsItsUpdates) {
    TTraceScreen* a = MakeScreen("A");
    TTraceScreen* b = MakeScreen("B");
    // A gets its own fader, which GetFadingEffect then returns. The last argument 0 holds A still
    // during the fade-out, so no A.Update entries appear, while b's fade-in keeps
    // allowScreenUpdate 1.
    a->fadeOutEffect = new TScreenFader();
    a->PrepareStart();
    trace.clear();
    a->FadeToScreen(b, 0.2f, 0);
    EXPECT_EQ(a->GetFadingEffect(), a->fadeOutEffect);
    EXPECT_EQ(UpdatesUntil("A.Kill"), 7);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "A.Update"), 0);
    EXPECT_EQ(a->fadeOutEffect->active, 0);
    EXPECT_EQ(b->fadeInEffect->allowScreenUpdate, 1) << "the fade-in keeps its own setting";
}

TEST_F(Screens, NamesIgnoreCaseAndTheFirstCurrentScreenIsTheExit) {
    TScreenManager* m = GetScreenManager();
    TTraceScreen* menu = MakeScreen("mainmenu");
    TTraceScreen* game = MakeScreen("ingame");
    // Without a name, a screen is stored under its own name; with a name it is stored only under
    // that one, so "ingame" is no longer found.
    m->Set(menu);
    m->Set(game, "Game");
    EXPECT_EQ(m->Get("MAINMENU"), menu);
    EXPECT_EQ(m->Get("game"), game);
    EXPECT_EQ(m->Get("ingame"), nullptr);
    EXPECT_EQ(menu->ToString().ToUTF8(), "TScreen:mainmenu");
    // A null screen given with a name removes that entry; a null screen without a name has no key
    // and changes nothing.
    m->Set(nullptr, "game");
    EXPECT_EQ(m->Get("GAME"), nullptr) << "a null screen replaces the entry of its name";
    m->Set(nullptr);
    EXPECT_EQ(m->Get("mainmenu"), menu) << "a null screen without a name has no key";
    m->Set(game, "Game");

    // The exit screen is the first non-null current screen. Null does not set it, menu does, and
    // later current screens never replace it.
    m->SetCurrent(nullptr);
    EXPECT_EQ(m->GetExit(), nullptr);
    m->SetCurrent(menu);
    EXPECT_EQ(m->GetExit(), menu);
    m->SetCurrent(game);
    m->SetCurrent(nullptr);
    m->SetCurrent(game);
    EXPECT_EQ(m->GetExit(), menu);
    EXPECT_EQ(m->GetCurrent(), game);
}

TEST_F(Screens, ASecondManagerIsRefusedHoweverItIsMade) {
    TTypeId* type = TTypeId::ForName("TScreenManager");
    ASSERT_NE(type, nullptr);
    // As with the layer manager, the first creation through the registry succeeds and becomes the
    // singleton.
    auto* made = Cast<TScreenManager>(type->NewObject());
    ASSERT_NE(made, nullptr) << "the type registry creates the first manager";
    EXPECT_EQ(GetScreenManager(), made);

    // Both construction and NewObject must throw the message, and the first manager must stay the
    // instance.
    const struct {
        const char* how;
        Object* (*make)(TTypeId*);
    } ways[] = {
        {"constructor", [](TTypeId*) -> Object* { return new TScreenManager(); }},
        {"type registry", [](TTypeId* t) { return t->NewObject(); }},
    };
    for (const auto& w : ways) {
        try {
            w.make(type);
            ADD_FAILURE() << w.how << ": no throw";
        } catch (Object* e) {
            EXPECT_EQ(String::FromObject(e).ToUTF8(), "Multiple TScreenManager not allowed") << w.how;
        }
        EXPECT_EQ(GetScreenManager(), made) << w.how;
    }
}

// The start-up's layout check builds managers in place; none of them becomes the instance.
TEST_F(Screens, TheLayoutCheckLeavesTheManagerAlone) {
    TTypeId* type = TTypeId::ForName("TScreenManager");
    // Run before any manager exists, then again once one does; neither run may change _instance.
    EXPECT_TRUE(type->CheckLayout().empty());
    EXPECT_EQ(TScreenManager::_instance, nullptr);
    TScreenManager* m = GetScreenManager();
    EXPECT_TRUE(type->CheckLayout().empty());
    EXPECT_EQ(TScreenManager::_instance, m);
}

TEST_F(Screens, BackGoesToTheNamedScreenOrTheExitScreen) {
    TTraceScreen* menu = MakeScreen("menu");
    TTraceScreen* settings = MakeScreen("settings");
    menu->PrepareStart();
    settings->PrepareStart();

    // An unknown back name and an empty one both leave the screen without a fade.
    settings->backScreenName = "nowhere";
    settings->Back(1.0f, 1);
    EXPECT_FALSE(settings->IsFading()) << "an unknown screen";
    settings->backScreenName = "";
    settings->Back(1.0f, 1);
    EXPECT_FALSE(settings->IsFading());

    // "exit" means the exit screen, which is menu because menu became current first. The 5 s asked
    // for is not used: settings' fade-in shows 0.2 s and allowScreenUpdate 1, and menu is prepared
    // in the seventh update, as for a 0.2 s fade.
    settings->backScreenName = "exit";
    trace.clear();
    settings->Back(5.0f, 0);
    EXPECT_FLOAT_EQ(settings->fadeInEffect->duration, 0.2f);
    EXPECT_EQ(settings->fadeInEffect->allowScreenUpdate, 1);
    EXPECT_EQ(UpdatesUntil("menu.PrepareStart"), 7);
    EXPECT_EQ(GetScreenManager()->GetCurrent(), menu);

    trace.clear();
    // Waits for menu's fade-in to end first, because a Back started during a running fade would be
    // dropped.
    UpdatesUntil("menu.RunAfterFadeIn");
    // The name is matched without regard to case. This time the duration given, 0.5 s, is used, as
    // menu's fade-in shows.
    menu->backScreenName = "SETTINGS";
    menu->Back(0.5f, 1);
    EXPECT_FLOAT_EQ(menu->fadeInEffect->duration, 0.5f);
    EXPECT_EQ(GetScreenManager()->GetNext(), settings);
}

TEST_F(Screens, FadingToNoScreenWithoutAnExitScreenIsIgnored) {
    TTraceScreen* lone = MakeScreen("lone");
    lone->PrepareStart();
    // With no exit screen, a fade to nullptr has no target and is dropped.
    GetScreenManager()->SetExit(nullptr);
    lone->FadeToScreen(nullptr, 0.2f, 1);
    EXPECT_FALSE(lone->IsFading());
    EXPECT_EQ(GetScreenManager()->GetNext(), nullptr);
}

TEST_F(Screens, BackgroundLayersStopAtTheFirstForegroundLayer) {
    TTraceScreen* s = MakeScreen("s");
    // The layers are added in the order -1, 2, -3 and are not sorted. The background pass stops at
    // the 2 layer, the foreground pass draws only z2, and the -3 layer after it is drawn in
    // neither pass.
    for (int32_t z : {-1, 2, -3}) {
        auto* layer = new TLayer();
        layer->zIndex = z;
        std::string label = "z" + std::to_string(z);
        layer->AddEntity(new TNoteEntity(label.c_str(), &trace));
        s->layers->AddLast(layer);
    }
    s->RenderBackgroundLayers();
    s->RenderForegroundLayers();
    EXPECT_EQ(trace, (std::vector<std::string>{"s.BackgroundLayers", "drawn z-1", "s.ForegroundLayers", "drawn z2"}));
}

TEST_F(Screens, AFaderStartsOnceAndEndsStrictlyAfterItsDuration) {
    auto* f = new TScreenFader();
    // A second Start while the fader is active is ignored, so the duration stays 0.1 and fadeOut
    // stays 0.
    f->Start(0.1f, 0, 0);
    f->Start(0.5f, 1, 1);
    EXPECT_FLOAT_EQ(f->duration, 0.1f);
    EXPECT_EQ(f->fadeOut, 0);
    // Progress is timeGone over duration: 0.05 / 0.1 = 0.5, and 0.3 / 0.1 = 3 is clamped to 1.
    f->timeGone = 0.05f;
    EXPECT_FLOAT_EQ(f->GetProgress(), 0.5f);
    f->timeGone = 0.3f;
    EXPECT_FLOAT_EQ(f->GetProgress(), 1);
    // The edge cases around a zero or negative duration: 0 / 0 counts as finished, and the other
    // quotients are clamped into 0..1.
    const struct {
        float duration, timeGone, progress;
        const char* what;
    } cases[] = {
        {0, 0, 1, "no duration and no time: finished, not 0 / 0"},
        {0, -0.1f, 0, "no duration, time before the start: the quotient, clamped"},
        {0, 0.1f, 1, "no duration, time gone: the quotient, clamped"},
        {-0.5f, 0.1f, 0, "a negative duration: the quotient, clamped"},
    };
    for (const auto& c : cases) {
        f->duration = c.duration;
        f->timeGone = c.timeGone;
        EXPECT_FLOAT_EQ(f->GetProgress(), c.progress) << c.what;
    }
    f->Stop();
    EXPECT_EQ(f->active, 0);
}

class FaderFrames : public WindowTest {};

TEST_F(FaderFrames, FadersCoverTheScreenByTheirProgress) {
    OpenWindow();
    // The probes are on a 320 x 200 frame cleared to white. Half way, the plain fader gives 128
    // grey whether it is fading in or out, and without a duration it is fully black. Closing
    // rectangles grow from the corners: half way, the top left one covers (79, 49) but not (81,
    // 51), and the middle stays white.
    struct Case {
        const char* what;
        bool closingRects;
        float duration, timeGone;
        int32_t fadeOut;
        std::initializer_list<PixelProbe> probes;
    } cases[] = {
        {"plain, half way out", false, 0.2f, 0.1f, 1, {{160, 100, 128, 128, 128, "middle"}, {0, 0, 128, 128, 128, "corner"}}},
        {"plain, half way in", false, 0.2f, 0.1f, 0, {{160, 100, 128, 128, 128, "middle"}}},
        {"plain without duration", false, 0, 0, 1, {{160, 100, 0, 0, 0, "middle"}, {319, 199, 0, 0, 0, "corner"}}},
        {"closing rectangles, half way out", true, 0.2f, 0.1f, 1,
         {{10, 10, 128, 128, 128, "top left"}, {79, 49, 128, 128, 128, "inside the top left rectangle"},
          {81, 51, 255, 255, 255, "outside it"}, {310, 190, 128, 128, 128, "bottom right"},
          {310, 10, 128, 128, 128, "top right"}, {10, 190, 128, 128, 128, "bottom left"},
          {160, 100, 255, 255, 255, "middle"}}},
    };
    for (const Case& c : cases) {
        ClearTo(255, 255, 255);
        TScreenFader* f = c.closingRects ? new TScreenFaderClosingRects() : new TScreenFader();
        f->Start(c.duration, c.fadeOut, 1);
        f->timeGone = c.timeGone;
        // A colour and an alpha are set before Render so the test can check that the fader
        // restores both afterwards.
        GetDrawState().SetColor(10, 20, 30);
        GetDrawState().SetAlpha(0.7f);
        f->Render();
        SCOPED_TRACE(c.what);
        ExpectPixels("fader", c.probes);
        int32_t r, g, b;
        GetDrawState().GetColor(r, g, b);
        EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({10, 20, 30})) << "colour restored";
        EXPECT_FLOAT_EQ(GetDrawState().GetAlpha(), 0.7f);
    }

    ClearTo(255, 255, 255);
    // This fader was never started, so it is inactive and must leave the white frame untouched.
    auto* idle = new TScreenFader();
    idle->Render();
    ExpectPixels("idle fader", {{160, 100, 255, 255, 255, "an inactive fader draws nothing"}});
    GetGraphicsManager()->Flip(0);
}

}  // namespace
