// Scripted events of a campaign map: a rebellion of the unowned planets, a story message in a
// window, or reinforcements for a player, each due at a fixed game time or at one drawn from a
// window, optionally announced by a notice. The match is reached through SimWorld's links, the
// front end through frontendlink.h. Depends on localization.h, seededrandom.h and the game clock.
#pragma once
#include <cstdint>

#include "framework/base/localization.h"
#include "framework/platform/array.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

// Palette index of a notice's caption colour.
constexpr int32_t MapEventNoticeCaptionColor = 7;
// The message window's area: x, y, width, height in designed pixels.
constexpr int32_t MapEventMessageWindowArea[4] = {15, 16, 229, 168};

class TMapEvent : public Object {
public:
    String eventType;                    // "rebellion", "message" or "support" (any case)
    TLocalizedString* title = nullptr;   // caption of the notice and of the message window
    TLocalizedString* text = nullptr;    // body of the notice and of the message window
    int32_t notifyEnabled = 0;           // 1: a notice is shown before or at the event
    int32_t notifyDelay = 0;             // ms added to the event time for the notice (negative: earlier)
    int32_t notifyDone = 0;              // 1 once the notice was shown
    float notifyLifetime = 5.0f;         // seconds the notice stays on screen
    int64_t gameTime = -1;               // fixed event time in game ms; -1: unset
    int64_t gameTimeFrom = -1;           // start of the random window, game ms
    int64_t gameTimeTo = -1;             // end of the random window, game ms
    int32_t playerID = -1;               // player that receives support
    int32_t amount = 0;                  // number of support ships
    int32_t amountRelative = 0;          // read from the map file and kept
    int64_t calculatedGameTime = 0;      // the event time in force; -1: not yet calculated

    // A new event with the same values (title and text shared).
    TMapEvent* Copy() const;
    // Forgets the calculated time and the notice; returns 0.
    virtual int32_t Reset();
    // The fixed time, else one drawn from the window with the seeded generator; returns 0.
    virtual int32_t CalculateTime();
    // The time in force, calculated first when it is not yet.
    virtual int64_t GetTime();
    // GetTime() + GetNotifyDelay().
    virtual int64_t GetNotifyTime();
    virtual int32_t GetNotifyDelay();
    // Shows the notice through the front end and marks it done; nothing without title and text. Returns 0.
    virtual int32_t DoNotify();
    // Carries out the event by its type; an unknown type prints "unsupported event :" + type. Returns 0.
    virtual int32_t Execute();
    virtual void Execute_Rebellion();
    // Opens the message window with title and text in the current language.
    virtual void Execute_Message();
    // Sends amount ships to playerID when that player is alive.
    virtual void Execute_Support();

    static void Describe(TTypeBuilder<TMapEvent>& t);
};

// Gives every event of the list (null entries skipped) its time and files it in mapEvents under
// that time as a whole number of ms; a later event with the same key replaces the earlier one.
void ScheduleMapEvents(TIntMap* mapEvents, TArray<TMapEvent*>* events);
// One tick of the match: per entry in ascending key order, the due notice first (notice time
// strictly before the game clock), then the execution when the key has been reached; executed
// entries leave the map. Returns the number executed.
int32_t UpdateMapEvents(TIntMap* mapEvents);

// Start-up of the map events: registers TMapEvent.
void MapEventsStartup();
