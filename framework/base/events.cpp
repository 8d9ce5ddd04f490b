/*
 * Routes named events to listeners. Listeners sit in per-trigger lists, keyed by the lower-cased
 * trigger name in _listeners. An event is either dispatched at once through triggerEvent or queued
 * with registerEvent. update hands queued events to triggerEvent once the manager's ticks reach
 * their start time, taking them only from the head of the queue. A listener can be limited to a
 * sender or a receiver, matched by ObjectsAreEqual, which also accepts a type name given as text.
 * EventsStartup creates the global EventManager, which TEventSimple::Create, Trigger and Register
 * use without a null check. A veto stops the dispatch and skips the event's own onEvent.
 */
#include "framework/base/events.h"

#include "framework/base/data.h"
#include "framework/base/logger.h"
#include "framework/base/time.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/startup.h"
#include "framework/platform/thread.h"

TEventManager* EventManager = nullptr;

// --- listeners ---------------------------------------------------------------------------------

int32_t TEventListenerBase::OnEvent(TEventBase*) { Throw("Attempt to call abstract method"); }

// Returns 1 when the event should be skipped. That happens for a null event, or when a limit is
// set and the event's sender or receiver is missing or does not match it.
int32_t TEventListenerBase::ignoreEvent(TEventBase* event) {
    if (!event) return 1;
    if (_limitToSender) {
        Object* sender = event->GetSender();
        if (!sender || !TEventManager::ObjectsAreEqual(sender, _limitToSender)) return 1;
    }
    if (_limitToReceiver) {
        Object* receiver = event->GetReceiver();
        if (!receiver || !TEventManager::ObjectsAreEqual(receiver, _limitToReceiver)) return 1;
    }
    return 0;
}

// A filtered event returns 1, a null event returns 0. triggerEvent ignores both values.
int32_t TEventListenerRunFunction::OnEvent(TEventBase* event) {
    if (!event) return 0;
    if (ignoreEvent(event)) return 1;
    if (!_function) Throw("Attempt to call uninitialized function pointer");
    return _function(event);
}

TEventListenerRunFunction* TEventListenerRunFunction::Create(TEventFunction fn, Object* limitSender,
                                                             Object* limitReceiver) {
    auto* listener = new TEventListenerRunFunction();
    listener->_function = fn;
    listener->_limitToSender = limitSender;
    listener->_limitToReceiver = limitReceiver;
    return listener;
}

// The method is looked up by name through reflection on every event, with the event as the only
// argument. Its result is discarded, and a missing method or object only logs and returns 0.
int32_t TEventListenerRunMethod::OnEvent(TEventBase* event) {
    if (!event) return 0;
    if (ignoreEvent(event)) return 1;
    TTypeId* type = _objectInstance ? TTypeId::ForObject(_objectInstance) : nullptr;
    TMethod* method = type ? type->FindMethod(_methodName) : nullptr;
    if (!method) {
        TLogger::Log("TEventListener.OnEvent", String("Tried to call non-existing method \"") + _methodName + "\".",
                     LOG_DEBUG | LOG_WARNING, 0);
        return 0;
    }
    method->Invoke(_objectInstance, TArray<Object*>::Of({event}));
    return 1;
}

TEventListenerRunMethod* TEventListenerRunMethod::Create(Object* obj, const String& methodName, Object* limitSender,
                                                         Object* limitReceiver) {
    auto* listener = new TEventListenerRunMethod();
    listener->_objectInstance = obj;
    listener->_methodName = methodName;
    listener->_limitToSender = limitSender;
    listener->_limitToReceiver = limitReceiver;
    return listener;
}

// --- events ------------------------------------------------------------------------------------

int32_t TEventBase::getStartTime() { return _startTime; }

TEventBase* TEventBase::setStartTime(int32_t ms) {
    _startTime = ms;
    return this;
}

TEventBase* TEventBase::delayStart(int32_t ms) {
    // The sum is taken in 64 bits so that adding the delay cannot overflow before WrapInt brings
    // it back to 32 bits.
    _startTime = WrapInt(int64_t(_startTime) + ms);
    return this;
}

void TEventBase::setStatus(int32_t bits, int32_t enable) {
    if (enable) _status |= bits;
    else _status &= ~bits;
}

void TEventBase::setVeto(int32_t enable) { setStatus(STATUS_VETO, enable); }
int32_t TEventBase::isVeto() { return _status & STATUS_VETO; }
void TEventBase::setAccepted(int32_t enable) { setStatus(STATUS_ACCEPTED, enable); }
int32_t TEventBase::isAccepted() { return _status & STATUS_ACCEPTED; }
void TEventBase::onEvent() {}
Object* TEventBase::GetReceiver() { return _receiver; }
Object* TEventBase::GetSender() { return _sender; }
TData* TEventBase::GetData() { return Cast<TData>(_data); }
String TEventBase::getTrigger() { return _trigger; }
// Only the argument is lowered here, and _trigger was lowered in Create. "Game.Start" therefore
// matches an event created as "game.start".
int32_t TEventBase::isTrigger(const String& name) { return _trigger == name.ToLower() ? 1 : 0; }

// Trigger dispatches at once. Register only queues the event for update.
TEventBase* TEventBase::Trigger() {
    EventManager->triggerEvent(this);
    return this;
}

TEventBase* TEventBase::Register() {
    EventManager->registerEvent(this);
    return this;
}

// Earlier start times sort first. Equal times, or a non-event, fall back to Object::Compare.
int TEventBase::Compare(Object* other) {
    if (auto* event = Cast<TEventBase>(other)) {
        if (_startTime < event->_startTime) return -1;
        if (_startTime > event->_startTime) return 1;
    }
    return Object::Compare(other);
}

// A null data becomes an empty TData, so GetData gives a tree to fill. The start time is the
// manager's current ticks, so a registered event is due at the next update unless delayStart moves
// it.
TEventSimple* TEventSimple::Create(const String& trigger, TData* data, Object* sender, Object* receiver,
                                   int32_t channel) {
    auto* event = new TEventSimple();
    event->_trigger = trigger.ToLower();
    event->_data = data ? data : new TData();
    event->_sender = sender;
    event->_receiver = receiver;
    event->_channel = channel;
    event->_startTime = EventManager->getTicks();
    return event;
}

// --- manager -----------------------------------------------------------------------------------

TEventManager::TEventManager() : _events(new TList()), _listeners(new TStringMap()) {}

int32_t TEventManager::getTicks() { return _ticks; }

// Init does anything only while _ticks is -1, so a second call changes nothing.
void TEventManager::Init() {
    if (_ticks != -1) return;
    // Only the start time orders the queue, so events due at the same time keep the order in
    // which they were queued (Compare would order them by identity).
    _events->Sort(true, [](Object* a, Object* b) {
        int32_t ta = Cast<TEventBase>(a) ? Cast<TEventBase>(a)->_startTime : 0;
        int32_t tb = Cast<TEventBase>(b) ? Cast<TEventBase>(b)->_startTime : 0;
        return ta < tb ? -1 : (ta > tb ? 1 : 0);
    });
    _ticks = WrapInt(Time::GetTimeGone());
    TLogger::Log("TEventManager.Init()", "OK", LOG_LOADING, 0);
}

int32_t TEventManager::isStarted() { return _ticks >= 0 ? 1 : 0; }
int32_t TEventManager::isFinished() { return _events->IsEmpty() ? 1 : 0; }

// Only entries that are listeners are counted, across every trigger.
int32_t TEventManager::GetRegisteredListenersCount() {
    int32_t count = 0;
    for (auto& [trigger, list] : *_listeners)
        if (auto* listeners = Cast<TList>(list))
            for (Object* o : *listeners)
                if (Cast<TEventListenerBase>(o)) ++count;
    return count;
}

// The same listener registered twice is dispatched twice. The returned link is what
// unregisterListenerByLink takes.
TLink* TEventManager::registerListener(const String& trigger, TEventListenerBase* listener) {
    String key = trigger.ToLower();
    auto* list = Cast<TList>(_listeners->ValueForKey(key));
    if (!list) {
        list = new TList();
        _listeners->Insert(key, list);
    }
    return list->AddLast(listener);
}

TLink* TEventManager::registerListenerFunction(const String& trigger, TEventFunction fn, Object* limitSender,
                                               Object* limitReceiver) {
    return registerListener(trigger, TEventListenerRunFunction::Create(fn, limitSender, limitReceiver));
}

TLink* TEventManager::registerListenerMethod(const String& trigger, Object* objectInstance, const String& methodName,
                                             Object* limitSender, Object* limitReceiver) {
    return registerListener(trigger,
                            TEventListenerRunMethod::Create(objectInstance, methodName, limitSender, limitReceiver));
}

void TEventManager::unregisterListener(const String& trigger, TEventListenerBase* listener) {
    if (auto* list = Cast<TList>(_listeners->ValueForKey(trigger.ToLower()))) list->Remove(listener);
}

// The next link is taken before removal so the walk survives it. first is compared with the
// receiver limit and second with the sender limit. ObjectsAreEqual returns 0 for a null side, so
// listeners without limits are never removed. A type-name text removes every listener whose limit
// is of that type.
void TEventManager::RemoveMatching(TList* list, Object* first, Object* second) {
    for (TLink* link = list->FirstLink(); link;) {
        TLink* next = link->NextLink();
        if (auto* listener = Cast<TEventListenerBase>(link->Value())) {
            if (ObjectsAreEqual(listener->_limitToSender, second) || ObjectsAreEqual(listener->_limitToReceiver, first))
                link->Remove();
        }
        link = next;
    }
}

void TEventManager::unregisterListenerByLimit(Object* first, Object* second) {
    for (auto& [trigger, list] : *_listeners)
        if (auto* listeners = Cast<TList>(list)) RemoveMatching(listeners, first, second);
}

void TEventManager::unregisterListenersByTrigger(const String& trigger, Object* first, Object* second) {
    String key = trigger.ToLower();
    auto* list = Cast<TList>(_listeners->ValueForKey(key));
    if (!list) return;
    // Without either limit, the whole trigger entry goes, including every listener under it.
    if (!first && !second) _listeners->Remove(key);
    else RemoveMatching(list, first, second);
}

void TEventManager::unregisterListenerByLink(TLink* link) {
    if (link) link->Remove();
}

void TEventManager::unregisterListenersByLinkList(TList* links) {
    if (!links) return;
    for (Object* o : *links)
        if (auto* link = Cast<TLink>(o)) unregisterListenerByLink(link);
}

void TEventManager::unregisterListenersByLinks(TArray<TLink*>* links) {
    for (int32_t i = 0; i < Len(links); ++i) unregisterListenerByLink((*links)[i]);
}

void TEventManager::registerEvent(TEventBase* event) { _events->AddLast(event); }

// A channel-1 event raised off the main thread is only queued and returns 0. The count is the size
// of the snapshot, including listeners that filtered the event out or came after a veto.
int32_t TEventManager::triggerEvent(TEventBase* event) {
    if (!event) return 0;
    if (event->_channel == 1 && !TThread::IsMainThread()) {
        registerEvent(event);
        return 0;
    }
    int32_t listenerCount = 0;
    if (auto* list = Cast<TList>(_listeners->ValueForKey(event->getTrigger()))) {
        // Walk a copy: listeners (un)registered while dispatching do not change this dispatch.
        TList* snapshot = list->Copy();
        listenerCount = snapshot->Count();
        for (Object* o : *snapshot) {
            if (auto* listener = Cast<TEventListenerBase>(o)) {
                listener->OnEvent(event);
                if (event->isVeto()) break;
            }
        }
    }
    if (!event->isVeto()) event->onEvent();
    return listenerCount;
}

// Ticks advance only after processing, so events queued during this step compare against the ticks
// from before it.
void TEventManager::update(int32_t onlyChannel) {
    if (!isStarted()) Init();
    _processEvents(onlyChannel);
    _ticks = WrapInt(Time::GetTimeGone());
}

// A head that is not an event stops processing, as if the queue were empty.
void TEventManager::_processEvents(int32_t onlyChannel) {
    for (;;) {
        TLink* head = _events->FirstLink();
        auto* event = head ? Cast<TEventBase>(head->Value()) : nullptr;
        if (!event) return;
        // This check stops at a channel-1 head off the main thread unless onlyChannel is 0 or 1.
        // Because onlyChannel is cleared after the first event, it applies only to the first head.
        if (onlyChannel != 0 && event->_channel == 1 && onlyChannel != 1 && !TThread::IsMainThread()) return;
        if (event->getStartTime() > _ticks) return;
        // An event without a trigger is dropped from the queue without dispatch.
        if (!event->getTrigger().IsEmpty()) triggerEvent(event);
        head->Remove();
        onlyChannel = 0;
    }
}

// The rules: a null side gives 0, and the same object gives 1. Otherwise second must be non-empty
// text. Two non-empty texts compare as texts. An object against a type-name text gives 1 when its
// type extends that type, as a TEventSimple does for "TEventBase".
int32_t TEventManager::ObjectsAreEqual(Object* first, Object* second) {
    if (!first || !second) return 0;
    if (first == second) return 1;
    auto* firstText = Cast<TStringObject>(first);
    auto* secondText = Cast<TStringObject>(second);
    if (!secondText || secondText->length == 0) return 0;
    if (firstText && firstText->length > 0) return String::FromObject(first) == String::FromObject(second) ? 1 : 0;
    TTypeId* limitType = TTypeId::ForName(String::FromObject(second));
    TTypeId* type = TTypeId::ForObject(first);
    return limitType && type && type->Extends(limitType) ? 1 : 0;
}

// Logger, data and time start first, then the types are registered and the global manager is
// created.
void EventsStartup() {
    static bool done = false;
    RunOnce(done, [] {
        LoggerStartup();
        DataStartup();
        TimeStartup();
        RegisterType<TEventListenerBase, Object>("TEventListenerBase");
        RegisterType<TEventListenerRunFunction, TEventListenerBase>("TEventListenerRunFunction");
        RegisterType<TEventListenerRunMethod, TEventListenerBase>("TEventListenerRunMethod");
        RegisterType<TEventBase, Object>("TEventBase");
        RegisterType<TEventSimple, TEventBase>("TEventSimple");
        RegisterType<TEventManager, Object>("TEventManager");
        EventManager = new TEventManager();
    });
}
