// Frame animations: steps with their times, repeats, overshoot carried into the next step, the data
// form, animations without frames; and the collection's current animation with its "default" fallback.
#include "framework/media/spriteanimation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Three steps of 100 each, named "walk". The tests show that each Update of 0.1 moves one step.
TSpriteFrameAnimation* ThreeFrames(int32_t repeatTimes) {
    return TSpriteFrameAnimation::CreateSimple("walk", 3, 100, repeatTimes, 0, 0);
}

// 0.25 s passes the first two steps (0.1 + 0.1) and leaves 0.05 in step 2. The next 0.1 runs past
// the last step, and with no repeats left the animation pauses there and reports finished.
TEST(SpriteFrameAnimation, RunsOutOnItsLastStepAndPauses) {
    TSpriteFrameAnimation* a = ThreeFrames(0);
    EXPECT_EQ(a->GetFrameCount(), 3);
    EXPECT_EQ(a->isFinished(), 0);
    a->Update(0.25f);
    EXPECT_EQ(a->GetCurrentImageFrame(), 2);
    EXPECT_EQ(a->isPaused(), 0);
    a->Update(0.1f);
    EXPECT_EQ(a->GetCurrentImageFrame(), 2);
    EXPECT_EQ(a->isPaused(), 1);
    EXPECT_EQ(a->isFinished(), 1);
    a->Update(1.0f);
    EXPECT_EQ(a->GetCurrentImageFrame(), 2) << "paused animations stand";
    // Reset brings back step 0 and clears the finished state.
    a->Reset();
    EXPECT_EQ(a->GetCurrentFrame(), 0);
    EXPECT_EQ(a->isFinished(), 0);
}

TEST(SpriteFrameAnimation, RepeatsForEverOrAsOftenAsAsked) {
    // A repeat count of -1 means endless: seven reads 0.1 s apart cycle 0, 1, 2 and never pause.
    TSpriteFrameAnimation* endless = ThreeFrames(-1);
    std::vector<int32_t> shown;
    for (int32_t i = 0; i < 7; ++i) {
        shown.push_back(endless->GetCurrentImageFrame());
        endless->Update(0.1f);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(endless->isPaused(), 0);

    TSpriteFrameAnimation* twice = ThreeFrames(1);
    // With 1 repeat, 0.5 s passes 0 → 1 → 2, wraps once to 0 (count 1 → 0), then goes 1 → 2. The
    // next 0.1 runs past the last step with no repeats left.
    twice->Update(0.5f);
    EXPECT_EQ(twice->GetCurrentFrame(), 2);
    EXPECT_EQ(twice->repeatTimes, 0);
    EXPECT_EQ(twice->isPaused(), 0);
    twice->Update(0.1f);
    EXPECT_EQ(twice->isFinished(), 1);
}

TEST(SpriteFrameAnimation, OneUpdateMayPassSeveralSteps) {
    TSpriteFrameAnimation* a = TSpriteFrameAnimation::CreateSimple("four", 4, 100, 0, 0, 0);
    // 0.35 s passes three 0.1 steps and ends in step 3 with 0.05 to spare.
    a->Update(0.35f);
    EXPECT_EQ(a->GetCurrentFrame(), 3);
    EXPECT_NEAR(a->frameTimer, 0.05f, 1e-5f) << "the overshoot is taken from the next step";
}

// An endless animation whose rounds of steps give back no time would hold an update for ever: it goes
// once around per update and keeps counting its runs down.
TEST(SpriteFrameAnimation, EndlessStepsWithoutTimeGoOnceAroundPerUpdate) {
    struct Case {
        const char* name;
        TSpriteFrameAnimation* animation;
    };
    // In the last case, the step times -200 and 100 add up to -100 per round.
    const Case cases[] = {
        {"made with time 0", TSpriteFrameAnimation::CreateSimple("z", 2, 0, -1, 0, 0)},
        {"data without times", (new TSpriteFrameAnimation())->InitFromData((new TData())->AddString("frames", "0::1"))},
        {"three steps", TSpriteFrameAnimation::CreateSimple("z", 3, 0, -1, 0, 0)},
        {"a round that gives back less than nothing",
         TSpriteFrameAnimation::Create("z", TArray<TArray<int32_t>*>::Of({TArray<int32_t>::Of({0, -200}),
                                                                          TArray<int32_t>::Of({1, 100})}),
                                       -1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSpriteFrameAnimation* a = c.animation;
        ASSERT_EQ(a->repeatTimes, -1);
        // Each update goes around once and the count drops by one, to -2, -3 and -4; an endless
        // animation never pauses.
        for (int32_t run = 1; run <= 3; ++run) {
            a->Update(0.033f);
            EXPECT_EQ(a->repeatTimes, -1 - run);
            EXPECT_EQ(a->isPaused(), 0);
        }
    }
}

// Steps without time pass like any other: with runs left they all pass in one update, which ends on
// the last step, paused.
TEST(SpriteFrameAnimation, StepsWithoutTimeRunOutTheirRepeatsInOneUpdate) {
    struct Case {
        const char* name;
        int32_t frames, repeatTimes;
    };
    // With r repeats and zero times, one update passes all r more rounds and stops on the last
    // step with the count at 0.
    const Case cases[] = {{"three steps, two more runs", 3, 2}, {"two steps, one more run", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSpriteFrameAnimation* a = TSpriteFrameAnimation::CreateSimple("z", c.frames, 0, c.repeatTimes, 0, 0);
        a->Update(0.1f);
        EXPECT_EQ(a->GetCurrentFrame(), c.frames - 1);
        EXPECT_EQ(a->repeatTimes, 0);
        EXPECT_EQ(a->isFinished(), 1);
    }
    // A step without time between timed ones passes within the update, several rounds over.
    TSpriteFrameAnimation* mixed = TSpriteFrameAnimation::Create(
        "m", TArray<TArray<int32_t>*>::Of({TArray<int32_t>::Of({0, 0}), TArray<int32_t>::Of({1, 100})}), -1, 0, 0);
    // Each round of 0 + 100 takes 0.1 s, so 0.35 s makes three wraps: the count goes from -1 to
    // -4, ending on step 1 with 0.05 left.
    mixed->Update(0.35f);
    EXPECT_EQ(mixed->GetCurrentFrame(), 1);
    EXPECT_EQ(mixed->repeatTimes, -4);
    EXPECT_NEAR(mixed->frameTimer, 0.05f, 1e-5f);
}

TEST(SpriteFrameAnimation, EndlessRepeatsNeverCountPastTheSmallestNumber) {
    TSpriteFrameAnimation* a = (new TSpriteFrameAnimation())->InitFromData(
        (new TData())->AddString("frames", "0::1")->AddString("framesTime", "0.1")->AddNumber("repeatTimes", INT32_MIN));
    ASSERT_EQ(a->repeatTimes, INT32_MIN);
    // Counting down from INT32_MIN would overflow, so the count holds there. 0.25 s over two 0.1
    // steps still wraps back to step 0.
    a->Update(0.25f);
    EXPECT_EQ(a->repeatTimes, INT32_MIN);
    EXPECT_EQ(a->GetCurrentFrame(), 0);
    EXPECT_EQ(a->isPaused(), 0);
}

TEST(SpriteFrameAnimation, SingleFramesAndEmptyAnimationsNeverChange) {
    TSpriteFrameAnimation* one = TSpriteFrameAnimation::CreateSimple("still", 1, 100, 0, 0, 0);
    // A single step never advances, pauses or finishes, even with no repeats and 5 s of updates.
    for (int32_t i = 0; i < 5; ++i) one->Update(1.0f);
    EXPECT_EQ(one->GetCurrentImageFrame(), 0);
    EXPECT_EQ(one->isPaused(), 0);
    EXPECT_EQ(one->isFinished(), 0);

    TSpriteFrameAnimation* none = TSpriteFrameAnimation::CreateSimple("none", 0, 100, 0, 0, 0);
    EXPECT_EQ(none->GetFrameCount(), 0);
    // The step is still limited and stored; only the image frame has nothing to show.
    none->currentFrame = 4;
    none->SetCurrentFrame(2);
    EXPECT_EQ(none->GetCurrentFrame(), 0);
    none->Reset();
    // Without frames, an update leaves both the step and the image frame at 0.
    none->Update(1.0f);
    EXPECT_EQ(none->GetCurrentFrame(), 0);
    EXPECT_EQ(none->GetCurrentImageFrame(), 0);
}

TEST(SpriteFrameAnimation, DataFormPadsTheTimesToTheFrames) {
    // The single time "0.2" is padded out to all four frames. The missing repeatTimes gives -1,
    // endless.
    TData* data = (new TData())->AddString("name", "Blink")->AddString("frames", "0::1::2::3")->AddString("framesTime", "0.2");
    TSpriteFrameAnimation* a = (new TSpriteFrameAnimation())->InitFromData(data);
    EXPECT_EQ(a->name, "Blink");
    EXPECT_EQ(a->repeatTimes, -1);
    ASSERT_EQ(Len(a->framesTime), 4);
    for (float t : *a->framesTime) EXPECT_EQ(t, 0.2f);
    EXPECT_EQ((*a->frames)[3], 3);
    // Missing lists still give one step; sprite names go with their steps.
    TSpriteFrameAnimation* bare = (new TSpriteFrameAnimation())->InitFromData(new TData());
    EXPECT_EQ(bare->GetFrameCount(), 1);
    EXPECT_EQ(Len(bare->framesTime), 1);
    TSpriteFrameAnimation* named = (new TSpriteFrameAnimation())->InitFromData(
        (new TData())->AddString("frames", "0::0")->AddString("spriteNames", "a::b")->AddString("framesTime", "0.1::0.1"));
    // Both steps show image frame 0, so only the sprite name, "b" after one 0.1 step, shows that
    // the step moved.
    named->Update(0.1f);
    EXPECT_EQ(named->GetCurrentSpriteName(), "b");
}

TEST(SpriteFrameAnimation, CopiesOwnTheirSteps) {
    TSpriteFrameAnimation* a = ThreeFrames(0);
    TSpriteFrameAnimation* copy = a->Copy();
    (*copy->frames)[0] = 9;
    EXPECT_EQ((*a->frames)[0], 0);
    EXPECT_EQ(copy->name, "walk");
    EXPECT_EQ(Len(copy->framesTime), 3);
    a->SetFlag(TSpriteFrameAnimation::FLAG_IGNORE_DELTATIME_PARAM);
    EXPECT_EQ(a->HasFlag(TSpriteFrameAnimation::FLAG_IGNORE_DELTATIME_PARAM), 1);
    // Setting the flag to 0 clears it; flags reading 0 shows no other flag was set.
    a->SetFlag(TSpriteFrameAnimation::FLAG_IGNORE_DELTATIME_PARAM, 0);
    EXPECT_EQ(a->flags, 0);
}

TEST(SpriteFrameAnimationCollection, CurrentFallsBackToDefault) {
    auto* c = new TSpriteFrameAnimationCollection();
    EXPECT_EQ(c->GetCurrent(), nullptr);
    EXPECT_EQ(c->Update(1.0f), 0) << "nothing to update";
    TSpriteFrameAnimation* walk = ThreeFrames(-1);
    c->Set(walk);
    EXPECT_EQ(c->getCurrentAnimationName(), "walk") << "without a default each new one becomes current";
    TSpriteFrameAnimation* idle = ThreeFrames(-1);
    // Set with a name files the animation under that name, whatever its own name is. Names match
    // ignoring case, so "Default" serves as the default and "RUN" finds "run".
    c->Set(idle, "Default");
    EXPECT_EQ(c->getCurrentAnimationName(), "walk") << "once a default exists, Set keeps the current one";
    TSpriteFrameAnimation* run = ThreeFrames(-1);
    c->Set(run, "run");
    EXPECT_EQ(c->getCurrentAnimationName(), "walk");
    EXPECT_EQ(c->GetCurrent(), walk);
    // An unknown current name falls back to the default, idle, as does Get with an unknown name.
    c->SetCurrent("jump");
    EXPECT_EQ(c->GetCurrent(), idle);
    EXPECT_EQ(c->Get("RUN"), run);
    EXPECT_EQ(c->Get("nothing"), idle);

    c->SetCurrent("run", 1, 1);
    // run has 0.1 steps, so 0.15 s reaches step 1.
    c->Update(0.15f);
    EXPECT_EQ(run->GetCurrentFrame(), 1);
    c->SetCurrent("RUN", 1, 1);
    EXPECT_EQ(run->GetCurrentFrame(), 1) << "the same name does not reset";
    c->SetCurrent("walk", 0, 1);
    c->SetCurrent("run", 1, 1);
    EXPECT_EQ(run->GetCurrentFrame(), 0) << "a change resets";

    // The copy holds the same animation objects (run is the same pointer) and keeps the current
    // name.
    TSpriteFrameAnimationCollection* copy = c->Copy();
    EXPECT_EQ(copy->Get("run"), run);
    EXPECT_EQ(copy->getCurrentAnimationName(), "run");
}

TEST(SpriteFrameAnimationCollection, DataFormAddsTheAnimationsAndStartsTheCurrent) {
    auto* list = new TArray<TData*>();
    list->Add((new TData())->AddString("name", "Spin")->AddString("frames", "0::1")->AddNumber("paused", 1));
    // The null entry is skipped, leaving two animations.
    list->Add(nullptr);
    list->Add((new TData())->AddString("name", "Glow")->AddString("frames", "3"));
    // "SPIN" matches "Spin" ignoring case. The current animation is started even though its data
    // says paused 1.
    TData* data = (new TData())->Add("animations", list)->AddString("currentAnimationName", "SPIN");
    auto* c = (new TSpriteFrameAnimationCollection())->InitFromData(data);
    EXPECT_EQ(c->animations->Count(), 2);
    ASSERT_NE(c->GetCurrent(), nullptr);
    EXPECT_EQ(c->GetCurrent()->name, "Spin");
    EXPECT_EQ(c->GetCurrent()->isPaused(), 0) << "started";
}

}  // namespace
