// Widget input: the manager's per-update snapshot, one widget's update (hover, mouse-down, hits,
// clicks, click series, right and long clicks, wheel) and the keystroke editing of text.
#include "framework/gui/guiobject.h"
#include "framework/gui/tooltip.h"
#include "framework/media/keymanager.h"
#include "framework/media/keywrapper.h"
#include "framework/media/mousemanager.h"
#include "framework/platform/input.h"

namespace {
TData* CoordData(float x, float y) { return (new TData())->Add("coord", new TVec2D(x, y)); }

TEventBase* Event(const String& trigger, TData* data, Object* sender) {
    return TEventSimple::Create(trigger, data, sender, nullptr);
}
}  // namespace

int32_t TGUIManager::StartUpdates() {
    UpdateState_mouseScrollwheelMovement = MOUSEMANAGER->GetScrollwheelMovement();
    UpdateState_mouseButtonDown = MOUSEMANAGER->GetAllStatusDown();
    UpdateState_mouseButtonHit = MOUSEMANAGER->GetAllStatusHit();
    UpdateState_foundFocusObject = nullptr;
    UpdateState_foundHoverObject = nullptr;
    UpdateState_foundHitObject = TArray<TGUIobject*>::Create(3);
    return 0;
}

int32_t TGUIManager::EndUpdates() {
    if (MOUSEMANAGER->isClicked(1) && !UpdateState_foundFocusObject && GetFocus()) ResetFocus();
    _ignoreMouse = 0;
    return 0;
}

int32_t TGUIobject::Update() {
    if (!IsEnabled()) return 0;
    mouseIsClicked = nullptr;
    UpdateChildren();
    if (IsAppearanceChanged()) {
        onStatusAppearanceChange();
        SetAppearanceChanged(0);
    }
    TGUIManager* m = GUIManager;
    TMouseManager* mouse = MOUSEMANAGER;
    // A press seen down, or a new press, is no tap of an earlier hit here.
    if (mouse->isDown(1) || mouse->isHit(1)) _tapHit = 0;
    if (m->_ignoreMouse) return 0;
    TArray<int32_t>& down = *m->UpdateState_mouseButtonDown;
    TArray<int32_t>& hit = *m->UpdateState_mouseButtonHit;
    TArray<TGUIobject*>& found = *m->UpdateState_foundHitObject;

    if (!down[1]) {
        mouseIsDown = nullptr;
        SetState("");
    }

    float mx = mouse->GetX(), my = mouse->GetY();
    int32_t clicks = mouse->GetClicks(1);
    bool clickedNow = mouse->isClicked(1);
    // A click is taken where its button was released; the finished series of clicks, where its
    // first click was.
    TVec2D* clickedAt = clickedNow ? mouse->GetReleasePosition(1) : nullptr;
    if (!clickedAt && (clickedNow || clicks > 0)) clickedAt = mouse->GetClickPosition(1);
    if (clickedAt) {
        mx = clickedAt->x;
        my = clickedAt->y;
    }

    bool handleInput = true;
    if (!containsXY(mx, my)) {
        if (!isDragged()) {
            SetHovered(0);
            SetState("");
            handleInput = false;
        }
    } else if (m->UpdateState_mouseScrollwheelMovement != 0) {
        TData* d = (new TData())->AddNumber("value", m->UpdateState_mouseScrollwheelMovement);
        d->Add("coord", new TVec2D(mx, my));
        TEventBase* e = Event("guiobject.OnScrollwheel", d, this)->Trigger();
        if (e->isAccepted()) m->UpdateState_mouseScrollwheelMovement = 0;
    }
    if (handleInput && m->GetDraggedCount() > 0 && !isDragged()) handleInput = false;

    if (handleInput) {
        // Mouse-down: the first clickable widget under the mouse takes the press.
        if (IsClickable() && down[1] && IsEnabled()) {
            if (!mouseIsDown) {
                if (hasOption(GUIFLAG_FOCUS_ON_CLICK)) m->SetFocus(this);
                mouseIsDown = new TVec2D(mx, my);
            }
            down[1] = 0;
            hit[1] = 0;
        }

        if (!m->UpdateState_foundHoverObject && IsEnabled()) {
            if (!isDragged()) {
                if (!IsHovered()) {
                    Event("guiobject.OnMouseEnter", nullptr, this)->Trigger();
                    SetHovered(1);
                }
                m->UpdateState_foundHoverObject = this;
            }
            TEventBase* over = Event("guiobject.OnMouseOver", CoordData(mx, my), this);
            onMouseOver(over);
            over->Trigger();

            if (!mouseIsDown) {
                SetState("hover");
            } else {
                SetState("active");
                Event("guiobject.OnMouseDown", (new TData())->AddNumber("button", 1), this)->Trigger();
            }

            if (IsClickable()) {
                bool longClick = mouse->isLongClicked(1);
                if ((mouse->isClicked(2) || longClick) && !found[1]) {
                    TEventBase* e = Event("guiobject.OnClick", CoordData(mx, my)->AddNumber("button", 2), this);
                    onClick(e);
                    e->Trigger();
                    if (longClick) hit[1] = 0;
                    else hit[2] = 0;
                    found[1] = this;
                }

                if (!found[0] && !longClick) {
                    bool taken = false;
                    if (mouse->isHit(1)) {
                        TEventBase* e = Event("guiobject.OnHit", CoordData(mx, my)->AddNumber("button", 1), this);
                        onHit(e);
                        e->Trigger();
                        _tapHit = 1;
                        taken = true;
                    }
                    if (clickedNow || clicks > 0) {
                        // The click itself is reported in its release update; the finished series
                        // (one or two clicks) once, when the mouse reports it, after that click.
                        if (clickedNow) {
                            mouseIsClicked = new TVec2D(mx, my);
                            TEventBase* e =
                                Event("guiobject.OnClick", CoordData(mx, my)->AddNumber("button", 1), this);
                            onClick(e);
                            e->Trigger();
                            // A tap was never down: its hit here stands for the mouse-down.
                            if (_tapHit && hasOption(GUIFLAG_FOCUS_ON_CLICK)) m->SetFocus(this);
                            _tapHit = 0;
                        }
                        if (clicks > 0) {
                            if (mouse->isDoubleClicked(1, 1)) {
                                TEventBase* e = Event("guiobject.OnDoubleClick",
                                                      CoordData(mx, my)->AddNumber("button", 1), this);
                                onDoubleClick(e);
                                e->Trigger();
                            } else if (mouse->isSingleClicked(1)) {
                                TEventBase* e = Event("guiobject.OnSingleClick",
                                                      CoordData(mx, my)->AddNumber("button", 1), this);
                                onSingleClick(e);
                                e->Trigger();
                            }
                        }
                        mouse->ResetClicked(1);
                        taken = true;
                    }
                    if (taken) {
                        hit[1] = 0;
                        found[0] = this;
                    }
                }
            }
        }
    }

    if (_tooltip && !hasOption(GUIFLAG_MANAGED) && !isDragged()) {
        _tooltip->SetOption(TTooltipBase::OPTION_MANUALLY_HOVERED, IsHovered());
        _tooltip->Update();
    }
    return 0;
}

// --------------------------------------------------------------------------------------------
// Keystroke editing

namespace {
constexpr int32_t kEditKeys[] = {8, 46, 127, 36, 35, 37, 39, 27};
constexpr int32_t kBackspace = 8, kEnter = 13, kEscape = 27, kDeleteCode = 127;

bool IsEditKey(int32_t code) {
    for (int32_t k : kEditKeys) {
        if (code == k) return true;
    }
    return false;
}

bool IsWordSeparator(char16_t c) {
    // The space, and the characters on the period, comma, semicolon and bracket keys.
    switch (c) {
        case u' ':
        case u'.':
        case u',':
        case u';':
        case u'[':
        case u']':
            return true;
        default:
            return false;
    }
}

String Insert(const String& text, int32_t at, const String& what) {
    return text.Left(at) + what + text.Slice(at, text.Length());
}

// Applies one stroke of an editing key other than Escape to the text and the caret.
void ApplyEditKey(int32_t key, bool ctrl, String& value, int32_t& cursor) {
    switch (key) {
        case 8:
            if (cursor > 0) {
                value = value.Left(cursor - 1) + value.Slice(cursor, value.Length());
                --cursor;
            }
            return;
        case 46:
        case 127:
            if (cursor < value.Length()) value = value.Left(cursor) + value.Slice(cursor + 1, value.Length());
            return;
        case 36:
            cursor = 0;
            return;
        case 35:
            cursor = value.Length();
            return;
        case 37:
            if (ctrl) {
                for (int32_t i = cursor - 1; i >= 0; --i) {
                    if (IsWordSeparator(value[i])) {
                        cursor = i;
                        break;
                    }
                }
            } else if (cursor > 0) {
                --cursor;
            }
            return;
        case 39:
            if (ctrl) {
                for (int32_t i = cursor + 1; i < value.Length(); ++i) {
                    if (IsWordSeparator(value[i])) {
                        cursor = i + 1;
                        break;
                    }
                }
            } else if (cursor < value.Length()) {
                ++cursor;
            }
            return;
        default:
            return;
    }
}

// The letters beyond 7-bit ASCII that a text takes: those of a German keyboard.
bool IsGermanLetter(int32_t c) {
    switch (c) {
        case u'\u00FC':  // ü
        case u'\u00DC':  // Ü
        case u'\u00F6':  // ö
        case u'\u00D6':  // Ö
        case u'\u00E4':  // ä
        case u'\u00C4':  // Ä
        case u'\u00DF':  // ß
            return true;
        default:
            return false;
    }
}

// What a typed code unit inserts: the character as the window delivered it (the layout, Shift and
// a held key's repeats are already in it). The codes Backspace, Escape and the delete key type edit
// through their key presses, and with ignoreEnter a carriage return is no text: they insert nothing.
// Other characters whose codes equal an editing key's (".", "#", "$", "%", "'") are typed. Beyond
// 7-bit ASCII only the German letters are typed, as the character says (the key numbers follow the
// US layout, where a German letter's key is a punctuation key); any other such character is dropped.
String TypedText(int32_t c, int32_t ignoreEnter) {
    if (c == kBackspace || c == kEscape || c == kDeleteCode || (c == kEnter && ignoreEnter)) return String();
    if (c > 127 && !IsGermanLetter(c)) return String();
    return String::FromChar(char16_t(c));
}
}  // namespace

int32_t TGUIobject::ConvertKeystrokesToText(String& value, int32_t& cursor, int32_t ignoreEnter) {
    int32_t len = value.Length();
    if (cursor < 0 || cursor > len) cursor = len;

    // An editing key held since an earlier update repeats as the key wrapper times it. A key seen
    // pressed in this update only starts its delay here: the press itself is a keystroke below.
    bool ctrlHeld = KEYMANAGER->isDown(162) || KEYMANAGER->isDown(163);
    for (int32_t key : kEditKeys) {
        if (KEYMANAGER->isHit(key)) {
            KEYWRAPPER->hitKey(key);
        } else if (KEYMANAGER->isDown(key) && KEYWRAPPER->holdKey(key)) {
            if (key == kEscape) return 0;
            ApplyEditKey(key, ctrlHeld, value, cursor);
        }
    }

    // Then every keystroke since the last update, once each and in the order typed.
    for (TKeystroke k; NextKeystroke(k);) {
        if (k.key != 0) {
            if (KEYMANAGER->isBlocked(k.key)) continue;
            // Enter ends the edit for a caller that ignores it as text: what follows is not for it.
            if (k.key == kEnter && ignoreEnter) break;
            if (!IsEditKey(k.key) || !KEYWRAPPER->hitKey(k.key, 1)) continue;
            if (k.key == kEscape) return 0;
            ApplyEditKey(k.key, k.ctrl, value, cursor);
            continue;
        }
        String add = TypedText(k.character, ignoreEnter);
        if (add.IsEmpty()) continue;
        value = Insert(value, cursor, add);
        cursor += add.Length();
    }
    return 1;
}
