// The toolkit's start-up: every registered class accounts for all its data members, and the
// manager exists once, with the drop listener registered.
#include <gtest/gtest.h>

#include "framework/gui/guiobject.h"
#include "framework/gui/startup.h"
#include "framework/platform/reflection.h"

TEST(Startup, EveryRegisteredClassCoversItsLayout) {
    for (TTypeId* t : TTypeId::All()) {
        for (const String& problem : t->CheckLayout()) ADD_FAILURE() << problem.ToUTF8();
    }
}

TEST(Startup, CreatesTheManagerOnce) {
    TGUIManager* first = GUIManager;
    ASSERT_NE(first, nullptr);
    GuiStartup();
    EXPECT_EQ(GUIManager, first);
    EXPECT_EQ(TGUIManager::GetInstance(), first);
    EXPECT_EQ(Len(TGUIManager::_eventListeners), 1);
}
