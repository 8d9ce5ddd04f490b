// Frame animations: a list of steps, each an image frame (and optionally a sprite name) shown for its
// own time with an optional random variation, repeated a number of times or for ever; and a collection
// of named animations with one current and "default" as the fallback. Depends on the foundation (data,
// delta timer) and the run-time layer's random numbers.
#pragma once
#include <cstdint>

#include "framework/base/data.h"
#include "framework/platform/array.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"

class TSpriteFrameAnimation : public Object {
public:
    static constexpr int32_t FLAG_IGNORE_DELTATIME_PARAM = 1;  // Update uses the fixed update period

    String name;
    int32_t repeatTimes = 0;  // further runs after this one; 0 stops at its end; negative: for ever
    int32_t currentImageFrame = 0;
    String currentSpriteName;
    int32_t currentFrame = 0;  // the current step
    TArray<int32_t>* frames = new TArray<int32_t>();     // image frame per step
    TArray<String>* spriteNames = new TArray<String>();  // sprite name per step (may be empty)
    TArray<float>* framesTime = new TArray<float>();     // seconds per step
    int32_t paused = 0;
    float frameTimer = 0;  // seconds left of the step; 0: not started, the next update starts it
    float randomness = 0;  // seconds either way
    int32_t flags = 0;

    // Steps of (image frame, milliseconds) pairs; times and randomness in milliseconds.
    static TSpriteFrameAnimation* Create(const String& name, TArray<TArray<int32_t>*>* framesAndTimes,
                                         int32_t repeatTimes = 0, int32_t paused = 0, int32_t randomness = 0);
    // One step per time (milliseconds), with the sprite name of the same index and image frame 0.
    static TSpriteFrameAnimation* CreateWithSpriteNames(const String& name, TArray<String>* spriteNames,
                                                        TArray<int32_t>* framesTimes, int32_t repeatTimes = 0,
                                                        int32_t paused = 0, int32_t randomness = 0);
    // Image frames 0 .. frameCount - 1, each for frameTime milliseconds.
    static TSpriteFrameAnimation* CreateSimple(const String& name, int32_t frameCount, int32_t frameTime,
                                               int32_t repeatTimes = 0, int32_t paused = 0, int32_t randomness = 0);
    static TSpriteFrameAnimation* CreateSimpleWithSpriteNames(const String& name, TArray<String>* spriteNames,
                                                              int32_t frameTime, int32_t repeatTimes = 0,
                                                              int32_t paused = 0, int32_t randomness = 0);
    // Reads the data form ("frames", "spriteNames" and "framesTime" as texts split at "::"); times are
    // padded with the last one to the number of frames.
    virtual TSpriteFrameAnimation* InitFromData(TData* data);
    virtual TSpriteFrameAnimation* Copy();
    virtual void SetFlag(int32_t flag, int32_t enable = 1);
    virtual int32_t HasFlag(int32_t flag);
    // The main loop's fixed update period in seconds.
    static float GetDeltaTime();
    // Advances by deltaTime seconds (negative: the update period); several steps may pass, but a round
    // through all steps that takes no time ends the update. Returns 0.
    virtual int32_t Update(float deltaTime = -1);
    // Back to step 0 (nothing without image frames).
    virtual void Reset();
    // The current step's time plus a random variation.
    virtual void ResetFrameTimer();
    virtual int32_t GetFrameCount();
    virtual int32_t GetCurrentImageFrame();
    virtual void SetCurrentImageFrame(int32_t frame);
    virtual int32_t GetCurrentFrame();
    // Goes to the step (limited to the steps); nothing without image frames.
    virtual void SetCurrentFrame(int32_t frame);
    virtual void SetCurrentSpriteName(const String& spriteName);
    virtual String GetCurrentSpriteName();
    virtual int32_t isPaused();
    // 1 when paused on the last step.
    virtual int32_t isFinished();
    virtual void Playback();
    virtual void Pause();

    static void Describe(TTypeBuilder<TSpriteFrameAnimation>& t);
};

class TSpriteFrameAnimationCollection : public Object {
public:
    TStringMap* animations = new TStringMap();  // lower-cased name -> animation
    String currentAnimationName;                // lower-cased

    // A new collection sharing the animations, with the same current name.
    virtual TSpriteFrameAnimationCollection* Copy();
    // Adds the "animations" array (a set each) and makes "currentAnimationName" current.
    virtual TSpriteFrameAnimationCollection* InitFromData(TData* data);
    // Stores under the name (empty: the animation's own), lower-cased; without a "default" animation
    // the new one becomes current.
    virtual void Set(TSpriteFrameAnimation* animation, const String& name = String());
    // Makes the name current; resets it when it changed and resetOnChange is set; plays it with start.
    virtual void SetCurrent(const String& name, int32_t start = 1, int32_t resetOnChange = 1);
    // The current animation, else "default", else null.
    virtual TSpriteFrameAnimation* GetCurrent();
    // The named animation, else "default", else null.
    virtual TSpriteFrameAnimation* Get(const String& name);
    virtual String getCurrentAnimationName();
    // Updates the current animation (nothing without one). Returns 0.
    virtual int32_t Update(float deltaTime = -1);

    static void Describe(TTypeBuilder<TSpriteFrameAnimationCollection>& t);
};

// Registers the two classes; run once by the media start-up.
void SpriteAnimationStartup();
