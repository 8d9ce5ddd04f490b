// Throwing and ending the program: thrown texts are caught as objects; one that nothing catches,
// on any thread, prints its text to standard error and ends with status 255; EndProgram runs the
// end handlers in reverse order. The death tests re-run this program for each case, since the
// collector's own threads make forking unsafe.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "framework/platform/exceptions.h"
#include "framework/platform/gc.h"
#include "framework/platform/thread.h"

namespace {

class TFailure : public Object {
public:
    String ToString() override { return "custom failure 42"; }
};

// What a caller would do without a handler: let the throw leave a frame that cannot pass it on,
// since the test framework catches everything that reaches it.
void Uncaught(void (*f)()) noexcept { f(); }

Object* ThrowTextInThread(Object* data) { Throw(String("thread says: ") + String::FromObject(data)); }
Object* ThrowStdInThread(Object*) { throw std::runtime_error("standard failure in thread"); }

void FirstHandler() { std::fputs("handler one\n", stderr); }
void SecondHandler() { std::fputs("handler two\n", stderr); }
void ThirdHandler() { std::fputs("handler three\n", stderr); }

TEST(Exceptions, ThrownTextsAreCaughtAsObjects) {
    try {
        Throw("bad thing");
        FAIL() << "no throw";
    } catch (Object* e) {
        EXPECT_EQ(String::FromObject(e), String("bad thing"));
    }
    auto* failure = new TFailure();
    try {
        ThrowObject(failure);
    } catch (Object* e) {
        EXPECT_EQ(e, failure);
    }
}

// Thrown payloads against collections while the stack unwinds. The payload is made in a frame of
// its own, so once the throw has left that frame nothing on the stack points at it any more; a
// disappearing link (hidden from the collector) tells whether it was reclaimed.
class TCarriedText : public Object {
public:
    explicit TCarriedText(const String& text) : _text(text) {}
    String ToString() override { return _text; }
private:
    String _text;
};

void* thrownLink = nullptr;

String RoundText(int32_t round) { return String("round ") + String::FromInt(round) + " of the unwinding test"; }

Object* Watched(Object* o) {
    thrownLink = reinterpret_cast<void*>(GC_HIDE_POINTER(GC_base(o)));
    GC_general_register_disappearing_link(&thrownLink, GC_base(o));
    return o;
}

[[gnu::noinline]] void ThrowTextOfRound(int32_t round) {
    String text = RoundText(round);
    Watched(text.AsObject());
    Throw(text);
}

[[gnu::noinline]] void ThrowObjectOfRound(int32_t round) { ThrowObject(Watched(new TCarriedText(RoundText(round)))); }

// Fills the heap with texts of the same sizes, so that reclaimed payload memory is written over.
[[gnu::noinline]] void Churn() {
    for (int i = 0; i < 2000; ++i) {
        String filler = String("filler ") + String::FromInt(i) + " of the unwinding test";
        (void)filler;
    }
}

std::atomic<int32_t> otherThreadCollections{0};
std::atomic<bool> stopCollecting{false};

Object* CollectUntilStopped(Object*) {
    while (!stopCollecting.load()) {
        CollectFully();
        Churn();
        otherThreadCollections.fetch_add(1);
    }
    return nullptr;
}

enum class TDuringUnwinding { CollectHere, WaitForOtherThread };

// Runs its collection from a destructor while a throw passes through.
struct TUnwindingCleanup {
    TDuringUnwinding what;
    ~TUnwindingCleanup() {
        if (!std::uncaught_exceptions()) return;
        if (what == TDuringUnwinding::CollectHere) {
            CollectFully();
            Churn();
            CollectFully();
            Churn();
        } else {
            int32_t seen = otherThreadCollections.load();
            while (otherThreadCollections.load() < seen + 2) {
            }
        }
    }
};

[[gnu::noinline]] void ThrowThroughCleanup(void (*thrower)(int32_t), int32_t round, TDuringUnwinding what) {
    TUnwindingCleanup cleanup{what};
    thrower(round);
}

TEST(Exceptions, APayloadSurvivesCollectionsWhileTheStackUnwinds) {
    struct Case {
        const char* name;
        void (*thrower)(int32_t);
        TDuringUnwinding what;
    };
    const Case cases[] = {
        {"text, clean-up collects", &ThrowTextOfRound, TDuringUnwinding::CollectHere},
        {"object, clean-up collects", &ThrowObjectOfRound, TDuringUnwinding::CollectHere},
        {"text, another thread collects", &ThrowTextOfRound, TDuringUnwinding::WaitForOtherThread},
        {"object, another thread collects", &ThrowObjectOfRound, TDuringUnwinding::WaitForOtherThread},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TThread* collector = nullptr;
        if (c.what == TDuringUnwinding::WaitForOtherThread) {
            stopCollecting.store(false);
            collector = TThread::Create(&CollectUntilStopped, nullptr);
        }
        for (int32_t round = 0; round < 100; ++round) {
            try {
                ThrowThroughCleanup(c.thrower, round, c.what);
                FAIL() << "no throw";
            } catch (Object* e) {
                ASSERT_NE(thrownLink, nullptr) << "the payload of round " << round << " was reclaimed before it was caught";
                ASSERT_EQ(String::FromObject(e).ToUTF8(), RoundText(round).ToUTF8());
            }
            GC_unregister_disappearing_link(&thrownLink);
        }
        stopCollecting.store(true);
        if (collector) collector->Join();
    }
}

TEST(Exceptions, ARethrownPayloadSurvivesCollectionsToo) {
    for (int32_t round = 0; round < 50; ++round) {
        try {
            try {
                ThrowTextOfRound(round);
            } catch (Object*) {
                // Throws and catches of its own inside the handler must not release the outer payload.
                try {
                    Throw("inner");
                } catch (Object*) {
                }
                ThrowThroughCleanup([](int32_t) { throw; }, round, TDuringUnwinding::CollectHere);
            }
        } catch (Object* e) {
            ASSERT_NE(thrownLink, nullptr) << "round " << round;
            ASSERT_EQ(String::FromObject(e).ToUTF8(), RoundText(round).ToUTF8());
        }
        GC_unregister_disappearing_link(&thrownLink);
    }
}

TEST(ExceptionsDeathTest, UncaughtTextEndsWith255AndItsText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Uncaught([] { Throw("nobody catches \xC3\xA9this"); }), ::testing::ExitedWithCode(255),
                "nobody catches \xC3\xA9this");
    EXPECT_EXIT(Uncaught([] { ThrowObject(new TFailure()); }), ::testing::ExitedWithCode(255),
                "custom failure 42");
    EXPECT_EXIT(Uncaught([] { throw std::logic_error("standard failure"); }), ::testing::ExitedWithCode(255),
                "standard failure");
}

TEST(ExceptionsDeathTest, UncaughtTextInAThreadEndsTheProcessTheSameWay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TThread::Create(&ThrowTextInThread, String("help").AsObject())->Join(),
                ::testing::ExitedWithCode(255), "thread says: help");
    EXPECT_EXIT(TThread::Create(&ThrowStdInThread, nullptr)->Join(), ::testing::ExitedWithCode(255),
                "standard failure in thread");
}

TEST(ExceptionsDeathTest, EndProgramRunsEndHandlersInReverseOrder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AddEndHandler(&FirstHandler);
            AddEndHandler(&SecondHandler);
            AddEndHandler(&ThirdHandler);
            EndProgram();
        },
        ::testing::ExitedWithCode(0), "handler three\nhandler two\nhandler one\n$");
    EXPECT_EXIT(
        {
            AddEndHandler(&FirstHandler);
            EndProgram(3);
        },
        ::testing::ExitedWithCode(3), "handler one");
}

}  // namespace
