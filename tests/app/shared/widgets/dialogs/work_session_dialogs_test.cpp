#include "app/core/state/clock.h"
#include "app/core/timer/time_dialogs.h"
#include "app/shared/widgets/dialogs/forgotten_stop_prompt_model.h"
#include "app/shared/widgets/dialogs/work_session_editor_model.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace orvel;
using test::local;

namespace {

// Monday 9 March 2026 in New York, the day after the clocks moved forward.
class WorkSessionDialogsTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2026, 3, 9, 15, 20)};
    ScopedClock scopedClock_{clock_};

    static QDateTime at(int h, int m) { return local(2026, 3, 9, h, m); }

    std::unique_ptr<WorkSessionEditorModel> editor(const QDateTime& start,
                                                   const std::optional<QDateTime>& end) {
        auto model = std::make_unique<WorkSessionEditorModel>();
        model->setStartedAt(start);
        model->setEndedAt(end ? QVariant(*end) : QVariant());
        return model;
    }
    // What the editor closed with, or none while it is open.
    static std::optional<WorkSessionEditorResult> answerOf(const QSignalSpy& closes) {
        if (closes.isEmpty()) return std::nullopt;
        return workSessionEditorResultFromMap(closes.last().at(0));
    }
};

TEST_F(WorkSessionDialogsTest, ARunningDaysEndReadsNotSetAndThePickerSuggestsATimeOfThatDay) {
    struct Case {
        const char* name;
        QDateTime start;
        QDateTime now;
        QString pickerTime;
    };
    const Case cases[] = {
        {"now's time, later that day", at(9, 0), at(15, 20), QStringLiteral("15:20")},
        {"now's time on the start's date, from the next day", at(9, 0), local(2026, 3, 10, 11, 5),
         QStringLiteral("11:05")},
        {"now's time would be before the start", at(16, 0), local(2026, 3, 10, 11, 5),
         QStringLiteral("17:00")},
        {"now's time is the start itself", at(9, 0), local(2026, 3, 10, 9, 0), QStringLiteral("10:00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock_.set(c.now);
        const auto model = editor(c.start, std::nullopt);
        EXPECT_EQ(model->endText(), "Not set");
        EXPECT_EQ(model->endPickerTime(), c.pickerTime);
        EXPECT_FALSE(model->canClearEnd());
        EXPECT_TRUE(model->canSave());
    }
    const auto stopped = editor(at(9, 0), at(17, 45));
    EXPECT_EQ(stopped->startText(), "9:00 AM");
    EXPECT_EQ(stopped->endText(), "5:45 PM");
    EXPECT_EQ(stopped->endPickerTime(), "17:45");
}

TEST_F(WorkSessionDialogsTest, ARunningDayCanBeGivenAnEndAndOpenedAgain) {
    const auto model = editor(at(9, 0), std::nullopt);
    QSignalSpy closes(model.get(), &WorkSessionEditorModel::closeRequested);
    model->pickEndTime(QStringLiteral("17:30"));
    EXPECT_EQ(model->endText(), "5:30 PM");
    EXPECT_TRUE(model->canClearEnd());
    model->clearEnd();
    EXPECT_EQ(model->endText(), "Not set");
    EXPECT_FALSE(model->canClearEnd());
    model->pickStartTime(QStringLiteral("08:15"));
    model->save();
    EXPECT_EQ(answerOf(closes), WorkSessionEditorResult(WorkSessionTimesUpdated{{at(8, 15), std::nullopt}}));
}

TEST_F(WorkSessionDialogsTest, AStoppedDayOffersNoClearAndSavesItsEditedTimes) {
    const auto model = editor(at(9, 0), at(17, 0));
    QSignalSpy closes(model.get(), &WorkSessionEditorModel::closeRequested);
    EXPECT_FALSE(model->canClearEnd());
    model->pickEndTime(QStringLiteral("18:10"));
    EXPECT_FALSE(model->canClearEnd());
    model->clearEnd();
    model->save();
    EXPECT_EQ(answerOf(closes), WorkSessionEditorResult(WorkSessionTimesUpdated{{at(9, 0), at(18, 10)}}));
}

TEST_F(WorkSessionDialogsTest, AnEndNotAfterTheStartCannotBeSaved) {
    for (const QString& picked : {QStringLiteral("09:00"), QStringLiteral("00:30")}) {
        SCOPED_TRACE(picked.toStdString());
        const auto model = editor(at(9, 0), at(17, 0));
        QSignalSpy closes(model.get(), &WorkSessionEditorModel::closeRequested);
        model->pickEndTime(picked);
        EXPECT_EQ(model->error(), "Stop time must be after the start time.");
        EXPECT_FALSE(model->canSave());
        model->save();
        EXPECT_TRUE(closes.isEmpty());
    }
}

TEST_F(WorkSessionDialogsTest, ResetClosesAtOnceWithCleared) {
    const auto model = editor(at(9, 0), std::nullopt);
    QSignalSpy closes(model.get(), &WorkSessionEditorModel::closeRequested);
    model->pickEndTime(QStringLiteral("08:00"));
    model->reset();
    EXPECT_EQ(answerOf(closes), WorkSessionEditorResult(WorkSessionCleared{}));
}

TEST_F(WorkSessionDialogsTest, TheForgottenStopAsksAboutThatDayAndKeepsPickedTimesOnIt) {
    ForgottenStopPromptModel model;
    model.setStart(at(9, 0));
    model.setProposedEnd(at(17, 0));
    EXPECT_EQ(model.text(),
              "Your work timer was still running from Monday, March 9. When did you wrap up that day?");
    EXPECT_EQ(model.startText(), "9:00 AM");
    EXPECT_EQ(model.endText(), "5:00 PM");
    EXPECT_EQ(model.endTime(), "17:00");
    EXPECT_TRUE(model.canSave());

    model.pickEndTime(QStringLiteral("18:40"));
    EXPECT_EQ(model.end(), at(18, 40));
    struct Case {
        QString picked;
        bool valid;
    };
    for (const Case& c : {Case{QStringLiteral("09:00"), false}, Case{QStringLiteral("00:30"), false},
                          Case{QStringLiteral("09:01"), true}}) {
        SCOPED_TRACE(c.picked.toStdString());
        model.pickEndTime(c.picked);
        EXPECT_EQ(model.end().toLocalTime().date(), QDate(2026, 3, 9));
        EXPECT_EQ(model.canSave(), c.valid);
        EXPECT_EQ(model.error().isEmpty(), c.valid);
    }
}

} // namespace
