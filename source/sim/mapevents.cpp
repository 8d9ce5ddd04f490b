/*
 * Runs scripted map events kept in an int map keyed by due time. ScheduleMapEvents fixes each
 * event's time and files it under that key. UpdateMapEvents, called each tick, compares every
 * entry with the game clock: it shows an enabled notice once its notify time has passed, and it
 * executes and removes entries whose key is reached. An event's time is its fixed gameTime or,
 * when that is -1, a draw from the gameTimeFrom..gameTimeTo window. The time is held in
 * calculatedGameTime until Reset sets it back to -1. Execute dispatches on the lowercased type to
 * SimWorld's links or the front end.
 */
#include "source/sim/mapevents.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "framework/base/seededrandom.h"
#include "framework/platform/gc.h"
#include "framework/platform/startup.h"
#include "source/sim/frontendlink.h"
#include "source/sim/gametime.h"
#include "source/sim/simworld.h"

namespace {

// A game time in ms as a whole 32-bit number; times beyond the range stay at its ends instead of
// wrapping round to the other sign.
int32_t TimeKey(int64_t ms) {
    // Example: 3,000,000,000 ms becomes INT32_MAX, so it still sorts after every in-range key
    // instead of wrapping to a negative key that would fall due at once.
    return int32_t(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}

// A missing localized string becomes an empty String, so callers need no null checks.
String TextOf(TLocalizedString* s) { return s ? s->Get() : String(); }

void PrintConsole(const String& line) {
    std::string utf8 = line.ToUTF8() + "\n";
    std::fputs(utf8.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

TMapEvent* TMapEvent::Copy() const {
    auto* copy = new TMapEvent();
    copy->eventType = eventType;
    copy->title = title;
    copy->text = text;
    copy->notifyEnabled = notifyEnabled;
    copy->notifyDelay = notifyDelay;
    copy->notifyDone = notifyDone;
    copy->notifyLifetime = notifyLifetime;
    copy->gameTime = gameTime;
    copy->gameTimeFrom = gameTimeFrom;
    copy->gameTimeTo = gameTimeTo;
    copy->playerID = playerID;
    copy->amount = amount;
    copy->amountRelative = amountRelative;
    copy->calculatedGameTime = calculatedGameTime;
    return copy;
}

int32_t TMapEvent::Reset() {
    calculatedGameTime = -1;
    notifyDone = 0;
    return 0;
}

int32_t TMapEvent::CalculateTime() {
    calculatedGameTime = gameTime;
    // Only -1 means unset; otherwise the fixed time wins over the window. The window ends are
    // clamped to 32 bits before the draw, and the draw consumes one number from the seeded
    // generator.
    if (calculatedGameTime == -1) calculatedGameTime = RandRange(TimeKey(gameTimeFrom), TimeKey(gameTimeTo));
    return 0;
}

int64_t TMapEvent::GetTime() {
    // CalculateTime draws anew on every call, so this check is what keeps repeated GetTime calls
    // on one drawn time.
    if (calculatedGameTime == -1) CalculateTime();
    return calculatedGameTime;
}

int64_t TMapEvent::GetNotifyTime() { return GetTime() + GetNotifyDelay(); }

int32_t TMapEvent::GetNotifyDelay() { return notifyDelay; }

int32_t TMapEvent::DoNotify() {
    // Without both title and text, notifyDone stays 0, so UpdateMapEvents calls this again on
    // every tick the notice is due.
    if (!title && !text) return 0;
    GetMatchFrontEnd()->ShowNotice(TextOf(title), TextOf(text), notifyLifetime, 0);
    notifyDone = 1;
    return 0;
}

int32_t TMapEvent::Execute() {
    // The type is compared in lower case, so "Message" and "MESSAGE" both open the window.
    String type = eventType.ToLower();
    if (type == "rebellion") {
        Execute_Rebellion();
    } else if (type == "message") {
        Execute_Message();
    } else if (type == "support") {
        Execute_Support();
    } else {
        PrintConsole("unsupported event :" + eventType);
    }
    return 0;
}

void TMapEvent::Execute_Rebellion() {
    if (SimWorld.startRebels) SimWorld.startRebels();
}

void TMapEvent::Execute_Message() {
    GetMatchFrontEnd()->OpenMessageWindow(TextOf(title), TextOf(text));
}

void TMapEvent::Execute_Support() {
    // Both links are optional; a missing isPlayerAlive link counts as the player not alive, so no
    // support is sent.
    if (!SimWorld.isPlayerAlive || !SimWorld.isPlayerAlive(playerID)) return;
    if (SimWorld.startSolarSupport) SimWorld.startSolarSupport(amount, playerID, -1);
}

void TMapEvent::Describe(TTypeBuilder<TMapEvent>& t) {
    t.Field("eventType", &TMapEvent::eventType)
        .Field("title", &TMapEvent::title)
        .Field("text", &TMapEvent::text)
        .Field("notifyEnabled", &TMapEvent::notifyEnabled)
        .Field("notifyDelay", &TMapEvent::notifyDelay)
        .Field("notifyDone", &TMapEvent::notifyDone)
        .Field("notifyLifetime", &TMapEvent::notifyLifetime)
        .Field("gameTime", &TMapEvent::gameTime)
        .Field("gameTimeFrom", &TMapEvent::gameTimeFrom)
        .Field("gameTimeTo", &TMapEvent::gameTimeTo)
        .Field("playerID", &TMapEvent::playerID)
        .Field("amount", &TMapEvent::amount)
        .Field("amountRelative", &TMapEvent::amountRelative)
        .Field("calculatedGameTime", &TMapEvent::calculatedGameTime);
}

void ScheduleMapEvents(TIntMap* mapEvents, TArray<TMapEvent*>* events) {
    if (!mapEvents) return;
    for (int32_t i = 0; i < Len(events); ++i) {
        TMapEvent* event = (*events)[i];
        if (!event) continue;
        event->CalculateTime();
        mapEvents->Insert(TimeKey(event->GetTime()), event);
    }
}

int32_t UpdateMapEvents(TIntMap* mapEvents) {
    if (!mapEvents) return 0;
    // A snapshot, so that whatever an execution sets off cannot disturb the pass.
    GcVector<std::pair<int32_t, Object*>> due(mapEvents->begin(), mapEvents->end());
    GcVector<int32_t> executed;
    for (auto& [key, value] : due) {
        auto* event = Cast<TMapEvent>(value);
        if (!event) continue;
        // The notice test is strictly before the clock, the execution test below is at or after
        // the key. Example: event at 5000 with notifyDelay -1000 shows its notice once the clock
        // passes 4000 and executes when the clock reaches 5000.
        if (event->notifyEnabled == 1 && event->notifyDone == 0 && event->GetNotifyTime() < GameTime::GetTimeGone()) {
            event->DoNotify();
        }
        if (GameTime::GetTimeGone() >= key) {
            event->Execute();
            // Keys are collected and removed after the loop, so the map is not changed while its
            // snapshot is walked.
            executed.push_back(key);
        }
    }
    for (int32_t key : executed) mapEvents->Remove(key);
    return int32_t(executed.size());
}

void MapEventsStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TMapEvent, Object>("TMapEvent"); });
}
