#include "app/core/timer/time_dialogs.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

struct ForgottenEndCase {
    const char* name;
    int endHour;
    std::optional<QDateTime> lastSleep;
    QDateTime start;
    QDateTime proposed;
};

void expectProposals(const std::vector<ForgottenEndCase>& cases) {
    for (const ForgottenEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(defaultForgottenStopEnd(c.endHour, c.lastSleep, c.start), c.proposed);
    }
}

TEST(DefaultForgottenStopEnd, ProposesTheSleepOfThatDayElseTheEndHourElseAnHourOn) {
    const test::ScopedTimeZone zone("America/New_York");
    const QDateTime nine = local(2026, 3, 9, 9, 0);
    expectProposals({
        {"asleep later that day", 17, local(2026, 3, 9, 18, 40), nine, local(2026, 3, 9, 18, 40)},
        {"asleep only the next morning", 17, local(2026, 3, 10, 8, 0), nine, local(2026, 3, 9, 17, 0)},
        {"no sleep known", 17, std::nullopt, nine, local(2026, 3, 9, 17, 0)},
        {"a sleep before the start", 17, local(2026, 3, 9, 8, 30), nine, local(2026, 3, 9, 17, 0)},
        {"a sleep at the start itself", 17, nine, nine, local(2026, 3, 9, 17, 0)},
        {"started after the end hour", 17, std::nullopt, local(2026, 3, 9, 19, 30),
         local(2026, 3, 9, 20, 30)},
        {"started on the end hour", 17, std::nullopt, local(2026, 3, 9, 17, 0), local(2026, 3, 9, 18, 0)},
        // The end hour is a time of that day, not a count of hours from its midnight.
        {"the day the clocks moved", 17, std::nullopt, local(2026, 3, 8, 1, 0), local(2026, 3, 8, 17, 0)},
    });
}

TEST(DefaultForgottenStopEnd, TheSameDayEndsAtAMidnightThatIsSkipped) {
    // Havana moves from 00:00 straight to 01:00 on 8 March 2026.
    const test::ScopedTimeZone zone("America/Havana");
    const QDateTime evening = local(2026, 3, 7, 20, 0);
    expectProposals({
        {"asleep just before the skipped midnight", 17, local(2026, 3, 7, 23, 59), evening,
         local(2026, 3, 7, 23, 59)},
        {"asleep just after it: another day", 17, local(2026, 3, 8, 1, 0), evening, local(2026, 3, 7, 21, 0)},
        {"a day that starts at 01:00", 17, local(2026, 3, 8, 2, 0), local(2026, 3, 8, 1, 0),
         local(2026, 3, 8, 2, 0)},
    });
}

} // namespace
