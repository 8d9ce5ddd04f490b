// Every class registered by the application layer's start-up accounts for all its data members.
#include <gtest/gtest.h>

#include "framework/platform/reflection.h"

TEST(Startup, EveryRegisteredClassCoversItsLayout) {
    for (TTypeId* t : TTypeId::All()) {
        for (const String& problem : t->CheckLayout()) ADD_FAILURE() << problem.ToUTF8();
    }
}
