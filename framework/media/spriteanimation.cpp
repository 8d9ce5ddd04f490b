/*
 * Builds frame animations from step lists, reads and copies them, and advances them in time; a
 * collection keeps animations under lower-cased names with one of them current. Each step pairs an
 * image frame with a time in seconds, and may also carry a sprite name; the factories take
 * milliseconds and convert them to seconds. Update counts frameTimer down and moves on through
 * SetCurrentFrame, whose setters each reload frameTimer with the new step's time, so Update adds
 * the leftover back afterwards. The collection passes Update to its current animation, falling
 * back to the one stored as "default".
 */
#include "framework/media/spriteanimation.h"

#include <algorithm>
#include <limits>

#include "framework/base/deltatimer.h"
#include "framework/platform/random.h"
#include "framework/platform/startup.h"

namespace {

// Lists in the data form are single texts joined with "::"; InitFromData splits frames, sprite
// names and times with this.
TArray<String>* SplitList(const String& text) { return text.Split("::"); }

}  // namespace

TSpriteFrameAnimation* TSpriteFrameAnimation::Create(const String& name, TArray<TArray<int32_t>*>* framesAndTimes,
                                                     int32_t repeatTimes, int32_t paused, int32_t randomness) {
    auto* a = new TSpriteFrameAnimation();
    a->name = name;
    a->repeatTimes = repeatTimes;
    a->paused = paused;
    // Randomness arrives in milliseconds and is kept in seconds: 250 becomes 0.25.
    a->randomness = float(randomness) * 0.001f;
    for (int32_t i = 0; i < Len(framesAndTimes); ++i) {
        TArray<int32_t>* pair = (*framesAndTimes)[i];
        // A missing frame or time in a pair becomes 0: {5} is image frame 5 shown for 0 seconds,
        // and {} is frame 0 for 0 seconds.
        a->frames->Add(Len(pair) > 0 ? (*pair)[0] : 0);
        a->framesTime->Add(float(Len(pair) > 1 ? (*pair)[1] : 0) * 0.001f);
    }
    return a;
}

TSpriteFrameAnimation* TSpriteFrameAnimation::CreateWithSpriteNames(const String& name, TArray<String>* names,
                                                                    TArray<int32_t>* framesTimes, int32_t repeatTimes,
                                                                    int32_t paused, int32_t randomness) {
    auto* a = new TSpriteFrameAnimation();
    a->name = name;
    a->repeatTimes = repeatTimes;
    a->paused = paused;
    a->randomness = float(randomness) * 0.001f;
    // The step count follows the times. A step with no name at the same index gets an empty name,
    // and every step shows image frame 0.
    for (int32_t i = 0; i < Len(framesTimes); ++i) {
        a->frames->Add(0);
        a->spriteNames->Add(i < Len(names) ? (*names)[i] : String());
        a->framesTime->Add(float((*framesTimes)[i]) * 0.001f);
    }
    return a;
}

TSpriteFrameAnimation* TSpriteFrameAnimation::CreateSimple(const String& name, int32_t frameCount, int32_t frameTime,
                                                           int32_t repeatTimes, int32_t paused, int32_t randomness) {
    auto* pairs = new TArray<TArray<int32_t>*>();
    // Step i shows image frame i: frameCount 3 with frameTime 100 gives (0,100), (1,100), (2,100),
    // so each step lasts 0.1 s after Create.
    for (int32_t i = 0; i < frameCount; ++i) pairs->Add(TArray<int32_t>::Of({i, frameTime}));
    return Create(name, pairs, repeatTimes, paused, randomness);
}

TSpriteFrameAnimation* TSpriteFrameAnimation::CreateSimpleWithSpriteNames(const String& name, TArray<String>* names,
                                                                          int32_t frameTime, int32_t repeatTimes,
                                                                          int32_t paused, int32_t randomness) {
    auto* times = new TArray<int32_t>();
    // Each name gets one time, so the step count equals the name count.
    for (int32_t i = 0; i < Len(names); ++i) times->Add(frameTime);
    return CreateWithSpriteNames(name, names, times, repeatTimes, paused, randomness);
}

TSpriteFrameAnimation* TSpriteFrameAnimation::InitFromData(TData* data) {
    // Null data leaves every field as it was.
    if (!data) return this;
    name = data->GetString("name");
    // An absent repeatTimes means play for ever (-1), unlike the factories' default of 0.
    repeatTimes = data->GetInt("repeatTimes", -1);
    currentImageFrame = data->GetInt("currentImageFrame", 0);
    currentFrame = data->GetInt("currentFrame", 0);
    currentSpriteName = data->GetString("currentSpriteName");
    paused = data->GetInt("paused", 0);
    frameTimer = data->GetFloat("frameTimer", 0);
    randomness = data->GetFloat("randomness", 0);
    flags = data->GetInt("flags", 0);
    frames = new TArray<int32_t>();
    for (const String& f : *SplitList(data->GetString("frames"))) frames->Add(f.ToInt());
    spriteNames = SplitList(data->GetString("spriteNames"));
    framesTime = new TArray<float>();
    for (const String& t : *SplitList(data->GetString("framesTime"))) framesTime->Add(t.ToFloat());
    // Padding example: frames "0::1::2" with framesTime "0.1" gives times 0.1, 0.1, 0.1. With no
    // times at all nothing is padded, and ResetFrameTimer uses 0 for steps past the list.
    if (Len(frames) > 0 && Len(framesTime) > 0) {
        const float last = (*framesTime)[Len(framesTime) - 1];
        while (Len(framesTime) < Len(frames)) framesTime->Add(last);
    }
    return this;
}

TSpriteFrameAnimation* TSpriteFrameAnimation::Copy() {
    auto* a = new TSpriteFrameAnimation(*this);
    // The three arrays are replaced by full-length slices, so the copy works on step lists
    // obtained apart from this animation's own.
    a->frames = frames->Slice(0, Len(frames));
    a->spriteNames = spriteNames->Slice(0, Len(spriteNames));
    a->framesTime = framesTime->Slice(0, Len(framesTime));
    return a;
}

void TSpriteFrameAnimation::SetFlag(int32_t flag, int32_t enable) {
    if (enable) flags |= flag;
    else flags &= ~flag;
}

int32_t TSpriteFrameAnimation::HasFlag(int32_t flag) { return (flags & flag) != 0 ? 1 : 0; }

// Update uses this when its deltaTime is negative or FLAG_IGNORE_DELTATIME_PARAM is set.
float TSpriteFrameAnimation::GetDeltaTime() { return GetDeltaTimer()->GetDelta(); }

int32_t TSpriteFrameAnimation::Update(float deltaTime) {
    // Fewer than two steps leave nothing to step through, and a paused animation keeps its frame
    // and timer.
    if (paused || GetFrameCount() < 2) return 0;
    if (deltaTime < 0 || HasFlag(FLAG_IGNORE_DELTATIME_PARAM)) deltaTime = GetDeltaTime();
    // A timer of 0 marks a step not yet started, so it is loaded with the step's time before the
    // first subtraction.
    if (frameTimer == 0) ResetFrameTimer();
    frameTimer -= deltaTime;
    // Several rounds through the steps may pass in one update. An endless animation whose round gives
    // back no time (steps of time 0) would never leave the loop: it ends the update on a fresh timer.
    int32_t stepsThisRound = 0;
    float timerAtRoundStart = frameTimer;
    // Worked example with three steps of 0.1 s, no randomness, on step 0 with 0.1 s left and
    // deltaTime 0.25: the timer falls to -0.15; step 1 loads 0.1, giving -0.05; step 2 loads 0.1,
    // giving 0.05; the loop stops on step 2.
    while (frameTimer <= 0) {
        // SetCurrentFrame below overwrites frameTimer with the new step's time, so the overdue
        // time is saved here and added back after it.
        const float overshoot = frameTimer;
        const int32_t next = currentFrame + 1;
        SetCurrentFrame(next);
        // next is compared after SetCurrentFrame has clamped currentFrame, so the last step is
        // already shown when the run ends here.
        if (next >= GetFrameCount()) {
            // With no further runs left, the animation pauses on its last step, which isFinished
            // then reports.
            if (repeatTimes == 0) {
                Pause();
                break;
            }
            SetCurrentFrame(0);
            // Endless animations keep counting down, but never past the smallest number.
            if (repeatTimes > std::numeric_limits<int32_t>::min()) repeatTimes -= 1;
        }
        frameTimer = overshoot + frameTimer;
        // Finite runs need no guard, because repeatTimes falls each round and reaches 0. Endless
        // ones are checked once per full round of GetFrameCount steps.
        if (repeatTimes >= 0 || ++stepsThisRound < GetFrameCount()) continue;
        // If a full round left the timer no higher than when it began, the steps give back no time
        // and the loop would never end.
        if (frameTimer <= timerAtRoundStart) {
            ResetFrameTimer();
            break;
        }
        stepsThisRound = 0;
        timerAtRoundStart = frameTimer;
    }
    return 0;
}

void TSpriteFrameAnimation::Reset() { SetCurrentFrame(0); }

void TSpriteFrameAnimation::ResetFrameTimer() {
    // A step outside the times list, for example when there are more frames than times, counts as
    // 0 seconds.
    const float stepTime = currentFrame >= 0 && currentFrame < Len(framesTime) ? (*framesTime)[currentFrame] : 0.0f;
    // The variation is drawn in whole milliseconds between minus and plus randomness. With
    // randomness 0.05 this gives Rand(-50, 50), so a 0.2 s step lasts about 0.15 to 0.25 s.
    const int32_t r = Rand(int32_t(-1000.0f * randomness), int32_t(randomness * 1000.0f));
    frameTimer = stepTime + float(r) * 0.001f;
}

int32_t TSpriteFrameAnimation::GetFrameCount() { return Len(frames); }

int32_t TSpriteFrameAnimation::GetCurrentImageFrame() { return currentImageFrame; }

void TSpriteFrameAnimation::SetCurrentImageFrame(int32_t frame) {
    // This also resets the timer, so setting the image frame from outside restarts the step's
    // time.
    currentImageFrame = frame;
    ResetFrameTimer();
}

int32_t TSpriteFrameAnimation::GetCurrentFrame() { return currentFrame; }

void TSpriteFrameAnimation::SetCurrentFrame(int32_t frame) {
    // Clamped into 0 .. count - 1: with 4 steps, 7 becomes 3 and -2 becomes 0; with no steps it
    // becomes 0.
    currentFrame = std::max(0, std::min(frame, GetFrameCount() - 1));
    // Without image frames there is no image frame to show.
    if (GetFrameCount() == 0) return;
    SetCurrentImageFrame((*frames)[currentFrame]);
    // Names apply only to steps that have one. The sprite setter resets the timer a second time,
    // drawing a new random variation.
    if (Len(spriteNames) > currentFrame) SetCurrentSpriteName((*spriteNames)[currentFrame]);
}

void TSpriteFrameAnimation::SetCurrentSpriteName(const String& spriteName) {
    currentSpriteName = spriteName;
    ResetFrameTimer();
}

String TSpriteFrameAnimation::GetCurrentSpriteName() { return currentSpriteName; }

int32_t TSpriteFrameAnimation::isPaused() { return paused; }

// With no steps, count - 1 is -1, so a paused empty animation counts as finished.
int32_t TSpriteFrameAnimation::isFinished() { return paused && currentFrame >= GetFrameCount() - 1 ? 1 : 0; }

void TSpriteFrameAnimation::Playback() { paused = 0; }

void TSpriteFrameAnimation::Pause() { paused = 1; }

void TSpriteFrameAnimation::Describe(TTypeBuilder<TSpriteFrameAnimation>& t) {
    // These field names match the keys InitFromData reads.
    t.Field("name", &TSpriteFrameAnimation::name).Field("repeatTimes", &TSpriteFrameAnimation::repeatTimes);
    t.Field("currentImageFrame", &TSpriteFrameAnimation::currentImageFrame);
    t.Field("currentSpriteName", &TSpriteFrameAnimation::currentSpriteName);
    t.Field("currentFrame", &TSpriteFrameAnimation::currentFrame).Field("frames", &TSpriteFrameAnimation::frames);
    t.Field("spriteNames", &TSpriteFrameAnimation::spriteNames).Field("framesTime", &TSpriteFrameAnimation::framesTime);
    t.Field("paused", &TSpriteFrameAnimation::paused).Field("frameTimer", &TSpriteFrameAnimation::frameTimer);
    t.Field("randomness", &TSpriteFrameAnimation::randomness).Field("flags", &TSpriteFrameAnimation::flags);
}

TSpriteFrameAnimationCollection* TSpriteFrameAnimationCollection::Copy() {
    auto* c = new TSpriteFrameAnimationCollection();
    c->animations = animations->Copy();
    c->currentAnimationName = currentAnimationName;
    return c;
}

TSpriteFrameAnimationCollection* TSpriteFrameAnimationCollection::InitFromData(TData* data) {
    if (!data) return this;
    auto* list = Cast<TArray<TData*>>(data->Get("animations"));
    for (int32_t i = 0; i < Len(list); ++i) {
        // Each entry is stored under its own name, which Set lower-cases; null entries are
        // skipped.
        if (TData* entry = (*list)[i]) Set((new TSpriteFrameAnimation())->InitFromData(entry), String());
    }
    const String current = data->GetString("currentAnimationName");
    // Starts the named animation, and resets it when the name differs from the current one.
    if (!current.IsEmpty()) SetCurrent(current, 1, 1);
    return this;
}

void TSpriteFrameAnimationCollection::Set(TSpriteFrameAnimation* animation, const String& name) {
    // An empty name falls back to the animation's own name; a null animation with an empty name is
    // stored under the empty key.
    const String key = (name.IsEmpty() ? (animation ? animation->name : String()) : name).ToLower();
    animations->Insert(key, animation);
    // Until an animation named "default" is stored, each new one becomes current without being
    // started. Once "default" exists, adding others leaves the current name alone.
    if (!animations->Contains("default")) SetCurrent(key, 0, 1);
}

void TSpriteFrameAnimationCollection::SetCurrent(const String& name, int32_t start, int32_t resetOnChange) {
    const String key = name.ToLower();
    const bool changed = key != currentAnimationName;
    // The name is kept even when no such animation exists, and GetCurrent then falls back to
    // "default".
    currentAnimationName = key;
    TSpriteFrameAnimation* current = GetCurrent();
    if (!current) return;
    if (resetOnChange && changed) current->Reset();
    if (start) current->Playback();
}

TSpriteFrameAnimation* TSpriteFrameAnimationCollection::GetCurrent() { return Get(currentAnimationName); }

TSpriteFrameAnimation* TSpriteFrameAnimationCollection::Get(const String& name) {
    // Lookups ignore case because every key is lower-cased; a missing name yields the "default"
    // entry or null.
    if (auto* a = Cast<TSpriteFrameAnimation>(animations->ValueForKey(name.ToLower()))) return a;
    return Cast<TSpriteFrameAnimation>(animations->ValueForKey("default"));
}

String TSpriteFrameAnimationCollection::getCurrentAnimationName() { return currentAnimationName; }

int32_t TSpriteFrameAnimationCollection::Update(float deltaTime) {
    if (TSpriteFrameAnimation* current = GetCurrent()) current->Update(deltaTime);
    return 0;
}

void TSpriteFrameAnimationCollection::Describe(TTypeBuilder<TSpriteFrameAnimationCollection>& t) {
    t.Field("animations", &TSpriteFrameAnimationCollection::animations);
    t.Field("currentAnimationName", &TSpriteFrameAnimationCollection::currentAnimationName);
}

void SpriteAnimationStartup() {
    static bool done = false;
    // The static flag passed to RunOnce keeps repeated start-up calls from running the
    // registration again.
    RunOnce(done, [] {
        RegisterType<TSpriteFrameAnimation, Object>("TSpriteFrameAnimation");
        RegisterType<TSpriteFrameAnimationCollection, Object>("TSpriteFrameAnimationCollection");
    });
}
