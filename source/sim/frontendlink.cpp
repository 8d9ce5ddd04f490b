/*
 * The recording front end turns each front-end call into one text line appended to its calls list,
 * and Count looks lines up again by exact text or by prefix. The process-wide front end sits
 * behind GetMatchFrontEnd and SetMatchFrontEnd: it is created as the do-nothing TMatchFrontEnd on
 * the first request, and setting null puts a new do-nothing one in place. FrontEndLinkStartup
 * registers both classes with reflection, at most once per process.
 */
#include "source/sim/frontendlink.h"

#include <cstdio>

#include "framework/platform/startup.h"

namespace {

// Null until the first GetMatchFrontEnd or SetMatchFrontEnd call; after either returns, it is
// never null again.
TMatchFrontEnd* g_frontEnd = nullptr;

// A number as short as it reads ("2.5", "0.2").
String Short(float v) {
    char buffer[32];
    // %g drops trailing zeros, so 2.5f prints as "2.5". 0.2f, widened to double, is printed to six
    // significant digits, which gives "0.2".
    std::snprintf(buffer, sizeof buffer, "%g", double(v));
    return String(buffer);
}

}  // namespace

void TRecordingFrontEnd::OpenLevelStartWindow() { calls->Add("levelstart"); }

void TRecordingFrontEnd::OpenGameWonWindow() { calls->Add("won"); }

void TRecordingFrontEnd::OpenGameLostWindow() { calls->Add("lost"); }

void TRecordingFrontEnd::ShowNotice(const String& caption, const String& text, float seconds,
                                    int32_t refuseDuplicate) {
    calls->Add("notice " + caption + "|" + text + "|" + Short(seconds) + "|" +
               String::FromInt(refuseDuplicate));
}

void TRecordingFrontEnd::OpenMessageWindow(const String& caption, const String& text) {
    calls->Add("message " + caption + "|" + text);
}

void TRecordingFrontEnd::PlaySound(const String& name) { calls->Add("sound " + name); }

int32_t TRecordingFrontEnd::HasOpenModalWindow() { return modalWindowOpen; }

String TRecordingFrontEnd::CurrentScreenName() { return screenName; }

void TRecordingFrontEnd::UpdatePlayerControls() { calls->Add("controls"); }

void TRecordingFrontEnd::OpenSlider() { calls->Add("slider open"); }

void TRecordingFrontEnd::CloseSlider() { calls->Add("slider close"); }

void TRecordingFrontEnd::ResetHud() { calls->Add("hud reset"); }

void TRecordingFrontEnd::ResetWindows() { calls->Add("windows reset"); }

void TRecordingFrontEnd::FadeToScreen(const String& name, float speed) {
    calls->Add("fade " + name + "|" + Short(speed));
}

int32_t TRecordingFrontEnd::Count(const String& line, int32_t prefix) {
    int32_t n = 0;
    for (const String& call : *calls) {
        // With prefix set, only the first line.Length() characters are compared, so Count("notice
        // ", 1) counts every toast while Count("won") counts only lines that are exactly "won".
        if (prefix ? call.Left(line.Length()) == line : call == line) ++n;
    }
    return n;
}

TMatchFrontEnd* GetMatchFrontEnd() {
    if (!g_frontEnd) g_frontEnd = new TMatchFrontEnd();
    return g_frontEnd;
}

void SetMatchFrontEnd(TMatchFrontEnd* frontEnd) { g_frontEnd = frontEnd ? frontEnd : new TMatchFrontEnd(); }

void FrontEndLinkStartup() {
    static bool done = false;
    // The static flag passed to RunOnce stops a second startup call from registering the two types
    // again.
    RunOnce(done, [] {
        RegisterType<TMatchFrontEnd, Object>("TMatchFrontEnd");
        RegisterType<TRecordingFrontEnd, TMatchFrontEnd>("TRecordingFrontEnd");
    });
}
