// Named events: components announce what happened by triggering events under a trigger name and
// react by registering listeners (a function, or a method of an object called by name through the
// type registry), each optionally limited to one sender and one receiver. Events dispatch at once
// (with veto) or wait in a timed queue that the main loop drains once per pass.
// Depends on data.h (payloads), logger.h, time.h and the run-time layer's lists, maps and reflection.
#pragma once
#include <cstdint>

#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TData;
class TEventBase;

// A listener: an event handler, optionally limited to events of one sender and one receiver.
class TEventListenerBase : public Object {
public:
    Object* _limitToSender = nullptr;    // null: no limit
    Object* _limitToReceiver = nullptr;  // null: no limit

    // Handles the event; the base class has no handler and throws.
    virtual int32_t OnEvent(TEventBase* event);
    // 1 when the event is null or its sender or receiver does not meet a limit, else 0.
    virtual int32_t ignoreEvent(TEventBase* event);

    static void Describe(TTypeBuilder<TEventListenerBase>& t) {
        t.Field("_limitToSender", &TEventListenerBase::_limitToSender)
            .Field("_limitToReceiver", &TEventListenerBase::_limitToReceiver);
    }
};

// The function a function listener calls; its result is not used by the dispatcher.
using TEventFunction = int32_t (*)(TEventBase* event);

// A listener that calls a function.
class TEventListenerRunFunction : public TEventListenerBase {
public:
    TEventFunction _function = nullptr;  // null throws when called

    // 0 for a null event, 1 for an ignored one, else the function's result.
    int32_t OnEvent(TEventBase* event) override;
    // A new listener calling fn, with the given limits (null for none).
    static TEventListenerRunFunction* Create(TEventFunction fn, Object* limitSender = nullptr,
                                             Object* limitReceiver = nullptr);

    static void Describe(TTypeBuilder<TEventListenerRunFunction>& t) {
        t.Internal("_function", &TEventListenerRunFunction::_function);
    }
};

// A listener that calls a method of an object by name, with the event as its one argument.
class TEventListenerRunMethod : public TEventListenerBase {
public:
    String _methodName;
    Object* _objectInstance = nullptr;

    // 0 for a null event, 1 for an ignored one; else invokes the method and gives 1, or logs a
    // method the object's type does not have and gives 0.
    int32_t OnEvent(TEventBase* event) override;
    // A new listener calling methodName on obj, with the given limits (null for none).
    static TEventListenerRunMethod* Create(Object* obj, const String& methodName, Object* limitSender = nullptr,
                                           Object* limitReceiver = nullptr);

    static void Describe(TTypeBuilder<TEventListenerRunMethod>& t) {
        t.Field("_methodName", &TEventListenerRunMethod::_methodName)
            .Field("_objectInstance", &TEventListenerRunMethod::_objectInstance);
    }
};

class TEventBase : public Object {
public:
    static constexpr int32_t STATUS_VETO = 1;
    static constexpr int32_t STATUS_ACCEPTED = 2;

    int32_t _startTime = 0;  // ms on the event manager's tick scale
    String _trigger;         // lower-cased
    Object* _sender = nullptr;
    Object* _receiver = nullptr;
    Object* _data = nullptr;  // normally a TData payload
    int32_t _status = 0;      // STATUS_ bits
    int32_t _channel = 0;     // 1: dispatched on the main thread only

    virtual int32_t getStartTime();
    // Sets the start time; returns the event.
    virtual TEventBase* setStartTime(int32_t ms);
    // Moves the start time ms later; returns the event.
    virtual TEventBase* delayStart(int32_t ms);
    // Sets the status bits when enable is non-zero, else clears them.
    virtual void setStatus(int32_t bits, int32_t enable);
    virtual void setVeto(int32_t enable = 1);
    // STATUS_VETO (1) when vetoed, else 0.
    virtual int32_t isVeto();
    virtual void setAccepted(int32_t enable = 1);
    // STATUS_ACCEPTED (2) when accepted, else 0.
    virtual int32_t isAccepted();
    // Runs after a dispatch that no listener vetoed; does nothing here.
    virtual void onEvent();
    virtual Object* GetReceiver();
    virtual Object* GetSender();
    // The payload when it is a TData, else null.
    virtual TData* GetData();
    // The trigger, lower-cased.
    virtual String getTrigger();
    // Whether the trigger equals the name without regard to case.
    virtual int32_t isTrigger(const String& name);
    // Dispatches the event at once through EventManager; returns the event.
    virtual TEventBase* Trigger();
    // Queues the event in EventManager; returns the event.
    virtual TEventBase* Register();

    // Orders by start time; equal start times fall back to identity.
    int Compare(Object* other) override;

    static void Describe(TTypeBuilder<TEventBase>& t) {
        t.Field("_startTime", &TEventBase::_startTime)
            .Field("_trigger", &TEventBase::_trigger)
            .Field("_sender", &TEventBase::_sender)
            .Field("_receiver", &TEventBase::_receiver)
            .Field("_data", &TEventBase::_data)
            .Field("_status", &TEventBase::_status)
            .Field("_channel", &TEventBase::_channel);
    }
};

class TEventSimple : public TEventBase {
public:
    // A new event under the lower-cased trigger, carrying data (a new empty TData for null),
    // starting at the manager's current ticks.
    static TEventSimple* Create(const String& trigger, TData* data = nullptr, Object* sender = nullptr,
                                Object* receiver = nullptr, int32_t channel = 0);
};

class TEventManager : public Object {
public:
    TList* _events;                 // queued events, first in first out
    int32_t _ticks = -1;            // Time.GetTimeGone at the last update; -1 until started
    TStringMap* _listeners;         // lower-cased trigger -> TList of listeners

    TEventManager();

    virtual int32_t getTicks();
    // Starts the manager once: sorts the queue by start time (equal times keep their order) and
    // takes the ticks from the clock.
    virtual void Init();
    // 1 once started.
    virtual int32_t isStarted();
    // 1 when the queue is empty.
    virtual int32_t isFinished();
    // Listeners over all triggers.
    virtual int32_t GetRegisteredListenersCount();
    // Appends the listener to the trigger's list; returns its link there.
    virtual TLink* registerListener(const String& trigger, TEventListenerBase* listener);
    virtual TLink* registerListenerFunction(const String& trigger, TEventFunction fn, Object* limitSender = nullptr,
                                            Object* limitReceiver = nullptr);
    virtual TLink* registerListenerMethod(const String& trigger, Object* objectInstance, const String& methodName,
                                          Object* limitSender = nullptr, Object* limitReceiver = nullptr);
    // Removes the listener from the trigger's list, when there is one.
    virtual void unregisterListener(const String& trigger, TEventListenerBase* listener);
    // Removes, from every trigger, the listeners whose sender limit matches second or whose
    // receiver limit matches first.
    virtual void unregisterListenerByLimit(Object* first, Object* second);
    // As unregisterListenerByLimit for one trigger; with first and second both null the
    // trigger's whole list is dropped.
    virtual void unregisterListenersByTrigger(const String& trigger, Object* first = nullptr, Object* second = nullptr);
    // Removes the listener behind the link; a null link, or one removed before, does nothing.
    virtual void unregisterListenerByLink(TLink* link);
    // Removes the listener behind each element that is a link.
    virtual void unregisterListenersByLinkList(TList* links);
    // Removes the listener behind each non-null link.
    virtual void unregisterListenersByLinks(TArray<TLink*>* links);
    // Appends the event to the queue.
    virtual void registerEvent(TEventBase* event);
    // Dispatches at once: listeners in registration order until one vetoes, then the event's
    // onEvent unless vetoed. Gives the number of listeners registered for the trigger (0 for
    // none or a null event). A channel 1 event triggered off the main thread is queued instead.
    virtual int32_t triggerEvent(TEventBase* event);
    // Once per main-loop pass: starts the manager if needed, dispatches the due queued events,
    // then takes the ticks from the clock.
    virtual void update(int32_t onlyChannel = 0);
    // Dispatches queued events from the head while the head is due; a head that is not due holds
    // back the rest. Events with an empty trigger are dropped.
    virtual void _processEvents(int32_t onlyChannel);
    // The limit test: identity, equal non-empty texts, or first's class being or extending the
    // type named by the text second.
    static int32_t ObjectsAreEqual(Object* first, Object* second);

    static void Describe(TTypeBuilder<TEventManager>& t) {
        t.Field("_events", &TEventManager::_events)
            .Field("_ticks", &TEventManager::_ticks)
            .Field("_listeners", &TEventManager::_listeners);
    }

private:
    // Removes from the list every listener limited to first as receiver or to second as sender.
    static void RemoveMatching(TList* list, Object* first, Object* second);
};

// The program's event manager, created by EventsStartup.
extern TEventManager* EventManager;

// Start-up of the event module (after the logger, data and time modules): creates EventManager
// and registers the event and listener classes.
void EventsStartup();
