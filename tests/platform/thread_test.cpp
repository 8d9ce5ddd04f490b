// Threads: running a function with one object, its result through Join, the running flag, and
// registration with the collector (objects held only by a thread survive collections, and
// collections during concurrent allocation are safe).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "framework/platform/clock.h"
#include "framework/platform/gc.h"
#include "framework/platform/list.h"
#include "framework/platform/string.h"
#include "framework/platform/thread.h"

namespace {

class TBox : public Object {
public:
    explicit TBox(int32_t v) : value(v) {}
    int32_t value;
    TBox* next = nullptr;
    String text;
};

Object* Double(Object* data) { return new TBox(Cast<TBox>(data)->value * 2); }

// Double returns a new TBox with twice the input's value, and the test reads that object back
// through Join.
TEST(Thread, RunsTheFunctionAndJoinReturnsItsResult) {
    TThread* t = TThread::Create(&Double, new TBox(21));
    auto* result = Cast<TBox>(t->Join());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->value, 42);
    // Join has waited for Double to return, so the running flag must already be false here.
    EXPECT_FALSE(t->Running());
    EXPECT_EQ(t->Join(), nullptr);  // already joined
}

// Global flag that WaitForRelease polls; each test that uses it resets it first, because globals
// keep their value from earlier tests.
std::atomic<bool> g_release{false};

// Sleeps in Delay(1) steps until g_release is set, then returns its argument unchanged so the test
// can check that Join gives back the very same object.
Object* WaitForRelease(Object* data) {
    while (!g_release.load()) Delay(1);
    return data;
}

TEST(Thread, RunningTurnsFalseWhenTheFunctionEnds) {
    g_release = false;
    Object* data = String("done").AsObject();
    TThread* t = TThread::Create(&WaitForRelease, data);
    // Running must be true here, since the worker cannot return before g_release is set.
    EXPECT_TRUE(t->Running());
    g_release = true;
    // Polls for up to 5000 Delay(1) steps instead of asserting at once, so a slow scheduler does
    // not fail the test.
    for (int i = 0; i < 5000 && t->Running(); ++i) Delay(1);
    EXPECT_FALSE(t->Running());
    EXPECT_EQ(t->Join(), data);
}

// Runs on the worker thread, so the expected result is nullptr rather than the string.
Object* AskMainThread(Object*) { return TThread::IsMainThread() ? String("main").AsObject() : nullptr; }

TEST(Thread, KnowsTheMainThread) {
    EXPECT_TRUE(TThread::IsMainThread());
    EXPECT_EQ(TThread::Create(&AskMainThread, nullptr)->Join(), nullptr);
}

// Builds a chain that only this thread's stack refers to, collects from the thread, overwrites
// free memory and counts the links that still hold their values.
[[gnu::noinline]] TBox* BuildChain(int32_t n) {
    TBox* head = nullptr;
    for (int32_t i = 0; i < n; ++i) {
        auto* b = new TBox(i);
        b->text = String("box ") + String::FromInt(i);
        // Each new box points to the previous head, so the chain runs from n-1 at the head down to
        // 0 at its end; the check below relies on that order.
        b->next = head;
        head = b;
    }
    return head;
}

// Allocates boxes that nothing refers to, so freed memory gets reused and any wrongly collected
// chain link would lose its value and text.
[[gnu::noinline]] void Garbage(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        auto* b = new TBox(-1);
        b->text = String("garbage ") + String::FromInt(i);
    }
}

Object* KeepChainThroughCollections(Object* data) {
    const int32_t n = Cast<TBox>(data)->value;
    TBox* head = BuildChain(n);
    for (int round = 0; round < 3; ++round) {
        CollectFully();
        Garbage(20000);
    }
    CollectFully();
    int32_t intact = 0;
    // The head is the last box built, so counting starts at n-1 and goes down by one per link;
    // with n = 3000 a whole chain gives 3000.
    int32_t expected = n - 1;
    for (TBox* b = head; b; b = b->next, --expected)
        if (b->value == expected && b->text == String("box ") + String::FromInt(expected)) ++intact;
    return new TBox(intact);
}

TEST(Thread, ObjectsHeldOnlyByAThreadSurviveItsCollections) {
    TThread* t = TThread::Create(&KeepChainThroughCollections, new TBox(3000));
    auto* intact = Cast<TBox>(t->Join());
    ASSERT_NE(intact, nullptr);
    EXPECT_EQ(intact->value, 3000);
}

// Counter that all workers update; the mutex keeps the increments from being lost.
struct Shared {
    TMutex lock;
    int32_t total = 0;
};
Shared g_shared;

Object* AllocateLists(Object* data) {
    const int32_t id = Cast<TBox>(data)->value;
    auto* kept = new TList();
    for (int32_t i = 0; i < 20000; ++i) {
        auto* b = new TBox(i);
        b->text = String::FromInt(id) + ":" + String::FromInt(i);
        // Keeps every tenth box, 2000 of the 20000, so that the list is the only thing that holds
        // them.
        if (i % 10 == 0) kept->AddLast(b);
        // Counts at i = 0, 1000, …, 19000, which is 20 times per thread.
        if (i % 1000 == 0) {
            std::lock_guard<TMutex> guard(g_shared.lock);
            ++g_shared.total;
        }
    }
    int32_t intact = 0;
    int32_t i = 0;
    for (Object* o : *kept) {
        auto* b = Cast<TBox>(o);
        if (b && b->value == i && b->text == String::FromInt(id) + ":" + String::FromInt(i)) ++intact;
        // The kept boxes were added in order 0, 10, 20, …, so the expected value goes up by 10 for
        // each list entry.
        i += 10;
    }
    return new TBox(intact);
}

TEST(Thread, ConcurrentAllocationWithCollectionsFromTheMainThread) {
    g_shared.total = 0;
    GcVector<TThread*> threads;  // scanned: it alone holds the finished threads
    for (int32_t id = 0; id < 8; ++id) threads.push_back(TThread::Create(&AllocateLists, new TBox(id)));
    auto anyRunning = [&] {
        for (TThread* t : threads)
            if (t->Running()) return true;
        return false;
    };
    int collections = 0;
    // Keeps collecting while any worker allocates, and at least five times in all, so collections
    // do overlap the allocation.
    while (anyRunning() || collections < 5) {
        CollectFully();
        ++collections;
        Delay(1);
    }
    for (TThread* t : threads) {
        auto* intact = Cast<TBox>(t->Join());
        ASSERT_NE(intact, nullptr);
        // A thread whose kept boxes all survived reports 20000 / 10 = 2000.
        EXPECT_EQ(intact->value, 2000);
    }
    // Eight threads, each counting 20 times.
    EXPECT_EQ(g_shared.total, 8 * 20);
}

}  // namespace
