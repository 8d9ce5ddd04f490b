// Platform time: the replaceable millisecond counter, sleeping and local time formatting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "framework/platform/clock.h"

namespace {

int32_t g_fakeNow = 0;
int32_t FakeClock() { return g_fakeNow; }

TEST(Clock, MilliSecsSourceCanBeReplacedAndRestored) {
    SetMilliSecsSource(&FakeClock);
    g_fakeNow = 1234;
    EXPECT_EQ(MilliSecs(), 1234);
    g_fakeNow = INT32_MIN;  // a wrapped counter is passed on as it is
    EXPECT_EQ(MilliSecs(), INT32_MIN);
    SetMilliSecsSource(nullptr);
    const int32_t before = MilliSecs();
    Delay(20);
    const int32_t elapsed = int32_t(uint32_t(MilliSecs()) - uint32_t(before));
    EXPECT_GE(elapsed, 20);
    EXPECT_LT(elapsed, 60000);
}

// The counter is not restarted for each process: a process reading it at the same moment of its
// start-up as another one gets another value (seeds taken from it at start-up differ from run to
// run). It follows the system's monotonic clock.
TEST(Clock, MilliSecsFollowsTheSystemsMonotonicClockNotTheProcessStart) {
    SetMilliSecsSource(nullptr);
    const auto monotonic = [] {
        return uint32_t(uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count()));
    };
    const uint32_t before = monotonic();
    const uint32_t read = uint32_t(MilliSecs());
    const uint32_t after = monotonic();
    EXPECT_LE(read - before, after - before) << "read " << read << " between " << before << " and " << after;
}

TEST(Clock, DelayOfNothingReturnsAtOnce) {
    const int32_t before = MilliSecs();
    Delay(0);
    Delay(-5);
    EXPECT_LT(MilliSecs() - before, 1000);
}

// Sets the time zone for the scope of a test and puts the old one back.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) _old = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone() {
        if (_old) setenv("TZ", _old->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> _old;
};

TEST(Clock, FormatsAGivenUnixTimeInTheLocalZone) {
    struct Case {
        const char* zone;
        int64_t time;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"UTC", 1700000000, "%Y-%m-%d %H:%M:%S", "2023-11-14 22:13:20"},
        {"UTC", 1700000000, "%A %j %y", "Tuesday 318 23"},
        {"UTC", 0, "%Y%m%d-%H%M%S", "19700101-000000"},
        {"UTC", -1, "%Y-%m-%d %H:%M:%S", "1969-12-31 23:59:59"},
        {"UTC", 4102444800, "%Y", "2100"},  // past the 32-bit range of seconds
        {"UTC", 1700000000, "no fields %%", "no fields %"},
        {"UTC", 1700000000, "", ""},
        {"UTC-2", 1700000000, "%Y-%m-%d %H:%M", "2023-11-15 00:13"},  // POSIX: two hours east
        {"UTC+5", 1700000000, "%H:%M", "17:13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.pattern);
        TimeZone zone(c.zone);
        EXPECT_EQ(FormatLocalTime(c.pattern, c.time), c.expected);
    }
}

TEST(Clock, FormatsTheCurrentTime) {
    TimeZone zone("UTC");
    const int64_t now = UnixTimeNow();
    EXPECT_GT(now, 1600000000);
    const std::string year = FormatLocalTime("%Y");
    EXPECT_EQ(year.size(), 4u);
    const std::string expected = FormatLocalTime("%Y", now);
    // The year may turn between the two readings only at New Year.
    EXPECT_TRUE(year == expected || year == FormatLocalTime("%Y", now + 5));
}

}  // namespace
