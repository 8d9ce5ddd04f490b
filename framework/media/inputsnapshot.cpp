/*
 * Polls mouse state, then keyboard state, once per application update.
 */
#include "framework/media/inputsnapshot.h"

#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"

void TakeInputSnapshot() {
    MOUSEMANAGER->Update();
    KEYMANAGER->Update();
}
