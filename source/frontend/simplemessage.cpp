#include "source/frontend/simplemessage.h"

#include "framework/platform/startup.h"

void SimpleMessageStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TMessageWindow_SimpleMessage, TMessageWindow>("TMessageWindow_SimpleMessage");
    });
}
