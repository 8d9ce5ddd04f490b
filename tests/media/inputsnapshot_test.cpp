// The per-update snapshot moves both process-wide managers on from the polled input.
#include "framework/media/inputsnapshot.h"

#include <gtest/gtest.h>

#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "tests/media/input_support.h"

namespace {

TEST(InputSnapshot, PressesBetweenTwoSnapshotsReachBothManagers) {
    InputFixture input;
    // The process-wide managers are saved here and restored at the end, so later tests in the
    // process get the managers they had before this one.
    TMouseManager* savedMouse = MOUSEMANAGER;
    TKeyManager* savedKeys = KEYMANAGER;
    MOUSEMANAGER = new TMouseManager();
    KEYMANAGER = new TKeyManager();

    input.clock.Advance(33);
    InputFixture::Press(13);
    InputFixture::Release(13);
    InputFixture::PressButton(1, 5, 6);
    InputFixture::ReleaseButton(1, 5, 6);
    InputFixture::Press(27);
    InputFixture::Release(27);
    // The first snapshot takes Enter's press and release and the click at (5, 6), so both read as
    // hits; Escape, queued after the click, stays normal.
    TakeInputSnapshot();
    EXPECT_TRUE(MOUSEMANAGER->isHit(1));
    EXPECT_TRUE(KEYMANAGER->isHit(13));
    EXPECT_EQ(MOUSEMANAGER->GetX(), 5.0f);
    EXPECT_TRUE(KEYMANAGER->isNormal(27)) << "a key pressed after the click waits for it";
    input.clock.Advance(33);
    // The second snapshot shows the releases of Enter and the click as up.
    TakeInputSnapshot();
    EXPECT_TRUE(MOUSEMANAGER->isUp(1));
    EXPECT_TRUE(KEYMANAGER->isUp(13));
    EXPECT_TRUE(KEYMANAGER->isNormal(27)) << "... and for its release";
    input.clock.Advance(33);
    // By the third snapshot the click reads as clicked and Escape finally reads as hit.
    TakeInputSnapshot();
    EXPECT_TRUE(MOUSEMANAGER->isClicked(1));
    EXPECT_TRUE(KEYMANAGER->isHit(27));

    MOUSEMANAGER = savedMouse;
    KEYMANAGER = savedKeys;
}

}  // namespace
