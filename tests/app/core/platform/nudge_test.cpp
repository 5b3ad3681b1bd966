#include "app/core/platform/nudge.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace orvel;

namespace orvel {
void PrintTo(const NudgeTarget& target, std::ostream* out) {
    *out << target.toPayload().toStdString() << " at "
         << std::visit(
                [](const auto& t) -> QDateTime {
                    if constexpr (requires { t.day; }) return t.day;
                    return {};
                },
                target.value())
                .toString(Qt::ISODateWithMs)
                .toStdString();
}
} // namespace orvel

namespace {
QDateTime midnight(int y, int m, int d) {
    return QDate(y, m, d).startOfDay();
}
} // namespace

TEST(NudgeTarget, FromPayloadReadsWhatItKnowsAndFallsBackToToday) {
    struct Case {
        const char* payload;
        NudgeTarget expected;
    };
    const Case cases[] = {
        {"today", TodayTarget{}},
        {"standup:2025-03-04", StandupDraftTarget{midnight(2025, 3, 4)}},
        {"replay:2025-03-04", DayReplayTarget{midnight(2025, 3, 4)}},
        {"replay:2025-03-04T09:30:00", DayReplayTarget{QDateTime(QDate(2025, 3, 4), QTime(9, 30))}},
        {"replay:", TodayTarget{}},
        {"replay:not-a-date", TodayTarget{}},
        {"standup", TodayTarget{}},
        {"", TodayTarget{}},
        {"briefing:2025-03-04", TodayTarget{}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(NudgeTarget::fromPayload(QString::fromUtf8(testCase.payload)), testCase.expected)
            << testCase.payload;
}

TEST(NudgeTarget, ToPayloadWritesTheLocalDateWithAFourDigitYear) {
    EXPECT_EQ(NudgeTarget(TodayTarget{}).toPayload(), "today");
    EXPECT_EQ(NudgeTarget(StandupDraftTarget{midnight(2025, 3, 4)}).toPayload(), "standup:2025-03-04");
    EXPECT_EQ(NudgeTarget(StandupDraftTarget{midnight(987, 3, 4)}).toPayload(), "standup:0987-03-04");
    EXPECT_EQ(NudgeTarget(DayReplayTarget{QDateTime(QDate(2025, 3, 4), QTime(23, 59))}).toPayload(),
              "replay:2025-03-04");
    // Round trip.
    const NudgeTarget replay = DayReplayTarget{midnight(2024, 12, 31)};
    EXPECT_EQ(NudgeTarget::fromPayload(replay.toPayload()), replay);
}
