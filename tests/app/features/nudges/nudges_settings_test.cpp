#include "app/features/nudges/nudges_settings.h"
#include "tests/support/settings_writes.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(NudgesSettings, ClockInDelayIsChecked) {
    test::expectSettingsRangeChecks({
        {"clock-in delay 0", [](SettingsDao& d) { return setNudgeClockInDelayMinutes(d, 0); }, nullptr,
         nullptr, nullptr},
        {"clock-in delay 240", [](SettingsDao& d) { return setNudgeClockInDelayMinutes(d, 240); }, nullptr,
         nullptr, nullptr},
        {"clock-in delay 241", [](SettingsDao& d) { return setNudgeClockInDelayMinutes(d, 241); }, "minutes",
         "Must be 0 through 240", "241"},
    });
}

TEST(NudgesSettings, EachNudgeKindWritesItsOwnColumnOnly) {
    test::expectOwnColumnWrites({
        {"overEstimate", [](SettingsDao& d) { return setNudgeEnabled(d, NudgeKind::overEstimate, true); },
         [](Setting& s) { s.nudgeOverEstimateEnabled = true; }},
        {"preStandup", [](SettingsDao& d) { return setNudgeEnabled(d, NudgeKind::preStandup, true); },
         [](Setting& s) { s.nudgePreStandupEnabled = true; }},
        {"endOfDay", [](SettingsDao& d) { return setNudgeEnabled(d, NudgeKind::endOfDay, true); },
         [](Setting& s) { s.nudgeEndOfDayEnabled = true; }},
        {"clockIn", [](SettingsDao& d) { return setNudgeEnabled(d, NudgeKind::clockIn, true); },
         [](Setting& s) { s.nudgeClockInEnabled = true; }},
        {"quiet", [](SettingsDao& d) { return setNudgesQuiet(d, true); },
         [](Setting& s) { s.nudgesQuiet = true; }},
    });
}
