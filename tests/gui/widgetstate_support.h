// Leaves the widget manager as a new test expects it: no widget, drag, pending redraw, keyboard
// receiver, mouse block or focus left behind by an earlier test.
#pragma once
#include "framework/gui/guiobject.h"

inline void ClearWidgetState() {
    GUIManager->List->Clear();
    GUIManager->ListDragged->Clear();
    GUIManager->elementsWithChangedAppearance->Clear();
    GUIManager->_keystrokeReceivingObject = nullptr;
    GUIManager->_ignoreMouse = 0;
    TGUIobject::_focusedObject = nullptr;
}
