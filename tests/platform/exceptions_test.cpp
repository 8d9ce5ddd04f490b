// Throwing and ending the program: thrown texts are caught as objects; one that nothing catches,
// on any thread, prints its text to standard error and ends with status 255; EndProgram runs the
// end handlers in reverse order. The death tests re-run this program for each case, since the
// collector's own threads make forking unsafe.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "framework/platform/exceptions.h"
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
