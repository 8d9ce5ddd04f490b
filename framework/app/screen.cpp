/*
 * Runs the screen system: one manager holds the named screens and the current, next and exit
 * screens, and each screen owns faders that drive every change of screen. FadeToScreen records the
 * target as next and starts a fade-out. Each fader update adds the loop timer's delta until the
 * duration is passed, then calls back the current screen, whose RunAfterFadeOut kills it and
 * prepares the next screen, which becomes current and fades in.
 */
#include "framework/app/screen.h"

#include "framework/app/layer.h"
#include "framework/base/deltatimer.h"
#include "framework/media/graphicsmanager.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"

namespace {
// Keeps the drawing colour and alpha and puts them back when it goes out of scope.
class ColorScope {
public:
    // Captures colour and alpha so the faders' black and fade alpha do not leak into whatever is
    // drawn after them.
    ColorScope() {
        GetDrawState().GetColor(_r, _g, _b);
        _a = GetDrawState().GetAlpha();
    }
    ~ColorScope() {
        GetDrawState().SetColor(_r, _g, _b);
        GetDrawState().SetAlpha(_a);
    }
    ColorScope(const ColorScope&) = delete;
    ColorScope& operator=(const ColorScope&) = delete;

private:
    int32_t _r = 0, _g = 0, _b = 0;
    float _a = 1;
};
}  // namespace

// --- TScreenManager ----------------------------------------------------------------------------

TScreenManager* TScreenManager::_instance = nullptr;

TScreenManager::TScreenManager() {
    if (_instance) Throw("Multiple TScreenManager not allowed");
    _instance = this;
}

template <> Object* ConstructInstanceAt<TScreenManager>(void* p) { return ConstructInstanceAtBesideTheInstance<TScreenManager>(p); }

TScreenManager* TScreenManager::GetInstance() { return _instance ? _instance : new TScreenManager(); }

TScreenManager* GetScreenManager() { return TScreenManager::GetInstance(); }

void TScreenManager::Set(TScreen* screen, const String& name) {
    // A null screen without a name has no name to be stored under.
    if (!screen && name.IsEmpty()) return;
    // An empty name falls back to the screen's own name; a null screen with a name is passed to
    // the map under that name.
    screens->Insert((name.IsEmpty() ? screen->name : name).ToUpper(), screen);
}

TScreen* TScreenManager::Get(const String& name) { return Cast<TScreen>(screens->ValueForKey(name.ToUpper())); }

void TScreenManager::SetCurrent(TScreen* screen) {
    // Only the first non-null screen made current while no exit screen exists becomes the exit
    // screen, so a fade to null later returns there.
    if (screen && !currentScreen && !exitScreen) exitScreen = screen;
    currentScreen = screen;
}

TScreen* TScreenManager::GetCurrent() { return currentScreen; }
void TScreenManager::SetNext(TScreen* screen) { nextScreen = screen; }
TScreen* TScreenManager::GetNext() { return nextScreen; }
void TScreenManager::SetExit(TScreen* screen) { exitScreen = screen; }
TScreen* TScreenManager::GetExit() { return exitScreen; }

// --- TScreenFader ------------------------------------------------------------------------------

void TScreenFader::Start(float fadeDuration, int32_t fadeOutFlag, int32_t allowUpdate) {
    // A repeated Start while running is ignored, so the fade can neither restart nor change
    // direction midway.
    if (active) return;
    active = 1;
    duration = fadeDuration;
    fadeOut = fadeOutFlag;
    allowScreenUpdate = allowUpdate;
    timeGone = 0;
}

void TScreenFader::Stop() { active = 0; }

TRectangle* TScreenFader::GetArea() {
    if (!_area) {
        TGraphicsManager* g = GetGraphicsManager();
        _area = new TRectangle(0, 0, float(g->GetWidth()), float(g->GetHeight()));
    }
    return _area;
}

void TScreenFader::SetArea(TRectangle* area) { _area = area; }

float TScreenFader::GetProgress() {
    // 0 / 0 would reach the alpha as NaN: a fade without duration that has not begun is over.
    if (duration == 0 && timeGone == 0) return 1;
    float p = timeGone / duration;
    if (p < 0) return 0;
    if (p > 1) return 1;
    return p;
}

void TScreenFader::Update() {
    if (!active) return;
    timeGone += GetDeltaTimer()->GetDelta();
    // The test is strict: with duration 0.5 and steps of 0.25 the fade ends on the third step
    // (0.75), not the second. The callback goes to whichever screen is current, not to an owner of
    // this fader.
    if (timeGone > duration) {
        Stop();
        if (TScreen* current = GetScreenManager()->GetCurrent()) {
            // Only fadeOut equal to 1 runs RunAfterFadeOut; any other value runs RunAfterFadeIn.
            if (fadeOut == 1) current->RunAfterFadeOut();
            else current->RunAfterFadeIn();
        }
    }
}

void TScreenFader::Render() {
    if (!active) return;
    // A fade-out raises the alpha from 0 to 1 and a fade-in lowers it from 1 to 0; the rectangle
    // spans the whole graphics area, not _area.
    float a = fadeOut ? GetProgress() : 1 - GetProgress();
    TGraphicsManager* g = GetGraphicsManager();
    ColorScope keep;
    GetDrawState().SetColor(0, 0, 0);
    GetDrawState().SetAlpha(a);
    DrawRect(0, 0, float(g->GetWidth()), float(g->GetHeight()));
}

void TScreenFaderClosingRects::Render() {
    float q = fadeOut ? GetProgress() : 1 - GetProgress();
    TRectangle* r = GetArea();
    float x = r->GetX(), y = r->GetY(), w = r->GetW(), h = r->GetH();
    // Each corner rectangle grows to half the area's width and height, so at q = 1 the four meet
    // and cover it. With an 800 by 600 area and q = 0.5 each is 200 by 150, drawn at alpha 0.5.
    float rw = w * 0.5f * q, rh = h * 0.5f * q;
    ColorScope keep;
    GetDrawState().SetColor(0, 0, 0);
    GetDrawState().SetAlpha(q);
    DrawRect(x, y, rw, rh);
    DrawRect(x, y + h - rh, rw, rh);
    DrawRect(x + w - rw, y, rw, rh);
    DrawRect(x + w - rw, y + h - rh, rw, rh);
}

// --- TScreen -----------------------------------------------------------------------------------

TScreen* TScreen::Init(const String& screenName) {
    name = screenName;
    Setup();
    return this;
}

void TScreen::Setup() {}

String TScreen::GetName() { return name; }

void TScreen::PrepareStart() {
    TScreenManager* manager = GetScreenManager();
    manager->Set(this, "");
    manager->SetCurrent(this);
    // FadeIn(-1) uses autoFadeDuration, which FadeToScreen set on this screen.
    if (autoFadeIn) FadeIn(-1);
}

void TScreen::RenderBackgroundLayers() {
    for (Object* o : *layers) {
        TLayer* layer = Cast<TLayer>(o);
        if (!layer) continue;
        // Relies on ascending zIndex: the first layer at 0 or above ends the background pass, so a
        // negative layer listed after it is not drawn.
        if (layer->zIndex >= 0) break;
        layer->Render(0, 0);
    }
}

void TScreen::RenderForegroundLayers() {
    for (Object* o : *layers) {
        TLayer* layer = Cast<TLayer>(o);
        if (layer && layer->zIndex >= 0) layer->Render(0, 0);
    }
}

void TScreen::Render() { Throw("TScreen.Render() is abstract"); }
void TScreen::Update() { Throw("TScreen.Update() is abstract"); }

void TScreen::Back(float fadeDuration, int32_t allowScreenUpdate) {
    if (backScreenName == "exit") {
        // "exit" ignores both arguments and fades in 0.2 s with updates allowed; the null target
        // is resolved to the exit screen by FadeToScreen.
        FadeToScreen(nullptr, 0.2f, 1);
        return;
    }
    if (backScreenName.IsEmpty()) return;
    // A name with no stored screen does nothing.
    if (TScreen* target = GetScreenManager()->Get(backScreenName)) FadeToScreen(target, fadeDuration, allowScreenUpdate);
}

void TScreen::RunAfterFadeOut() {
    if (fadeOutEffect) fadeOutEffect->Stop();
    Kill();
    // The next screen registers itself, becomes current and, because FadeToScreen set its
    // autoFadeIn, fades in; nextScreen itself is left set.
    if (TScreen* next = GetScreenManager()->GetNext()) next->PrepareStart();
}

void TScreen::RunAfterFadeIn() {}
void TScreen::Kill() {}
void TScreen::ExtraRender() {}
void TScreen::DebugRender() {}
void TScreen::AdjustFadeEffects(TScreen*, TScreen*) {}

TScreenFader* TScreen::GetFadingEffect() {
    // The fade-in effect wins when both faders are active.
    if (fadeInEffect && fadeInEffect->active) return fadeInEffect;
    if (fadeOutEffect && fadeOutEffect->active) return fadeOutEffect;
    return nullptr;
}

int32_t TScreen::IsFading() { return GetFadingEffect() ? 1 : 0; }

void TScreen::FadeIn(float fadeDuration) {
    if (fadeDuration < 0) fadeDuration = autoFadeDuration;
    autoFadeIn = 0;
    // autoFadeIn is cleared even when there is no fade-in effect; the effect keeps its own
    // allowScreenUpdate setting.
    if (fadeInEffect) fadeInEffect->Start(fadeDuration, 0, fadeInEffect->allowScreenUpdate);
}

void TScreen::FadeToScreen(TScreen* target, float fadeDuration, int32_t allowScreenUpdate) {
    // Ignored while fading, so a second request during a fade cannot start another switch.
    if (IsFading()) return;
    TScreenManager* manager = GetScreenManager();
    if (!target) target = manager->GetExit();
    // Nowhere to go: a fade-out would end with nothing to prepare.
    if (!target) return;
    target->autoFadeIn = 1;
    target->autoFadeDuration = fadeDuration;
    manager->SetNext(target);
    AdjustFadeEffects(nullptr, target);
    target->AdjustFadeEffects(this, nullptr);
    // Without a separate fade-out effect the fade-in effect runs the fade-out, with fadeOut set to
    // 1.
    TScreenFader* fader = fadeOutEffect ? fadeOutEffect : fadeInEffect;
    if (fader) fader->Start(fadeDuration, 1, allowScreenUpdate);
}

String TScreen::ToString() { return "TScreen:" + name; }

void ScreenStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TScreenManager, Object>("TScreenManager");
        RegisterType<TScreenFader, Object>("TScreenFader");
        RegisterType<TScreenFaderClosingRects, TScreenFader>("TScreenFaderClosingRects");
        RegisterType<TScreen, Object>("TScreen");
        TScreenManager::_instance = nullptr;
    });
}
