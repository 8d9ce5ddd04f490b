// Every class registered by the foundation's start-up accounts for all its data members, so that
// no field can silently be left out of savegames.
#include <gtest/gtest.h>

#include "framework/platform/reflection.h"

TEST(Startup, EveryRegisteredClassCoversItsLayout) {
    for (TTypeId* t : TTypeId::All()) {
        for (const String& problem : t->CheckLayout()) ADD_FAILURE() << problem.ToUTF8();
    }
}
