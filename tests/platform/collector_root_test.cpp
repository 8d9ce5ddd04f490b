// Test fixtures keep what their members hold through a collection wherever the test framework's
// allocator puts them.
#include "tests/collector_root_support.h"

#include <gtest/gtest.h>

#include "framework/platform/object.h"
#include "framework/platform/string.h"
#include "tests/watches_support.h"

namespace {

class HoldingFixture : public RootedFixture {
protected:
    String text = String("a text made at run time ") + String::FromInt(42);
};

// A fixture derived further, with members the base fixture knows nothing of.
class FurtherHoldingFixture : public HoldingFixture {
public:
    void TestBody() override {}
    Object* objects[3] = {new Object(), new Object(), new Object()};
    using HoldingFixture::text;
};

// Only the fixture and the watches know its objects afterwards.
[[gnu::noinline]] void WatchMembers(const FurtherHoldingFixture& fixture, Watches& watches) {
    watches.Watch(fixture.text.Handle());
    for (Object* o : fixture.objects) watches.Watch(o);
}

TEST(RootedFixture, HoldsEveryMemberOfADerivedFixtureThroughACollectionOutsideCollectedMemory) {
    OutsideCollectedMemory<FurtherHoldingFixture> fixture;
    Watches watches;
    WatchMembers(*fixture, watches);
    CollectWithoutStaleStack();
    EXPECT_EQ(watches.Alive(), 4);
}

}  // namespace
