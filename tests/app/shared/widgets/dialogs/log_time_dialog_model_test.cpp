#include "app/shared/widgets/dialogs/log_time_dialog_model.h"
#include "tests/app/shared/widgets/dialogs/time_dialog_fixture.h"

#include <functional>
#include <memory>

using namespace orvel;
using namespace orvel::test;

namespace {

class LogTimeDialogModelTest : public TimeDialogFixture {
protected:
    // Opened as the dialog opens it: properties first, then bound to the container.
    std::unique_ptr<LogTimeDialogModel> open(const QDateTime& start, const QDateTime& end,
                                             std::vector<BusyRange> busy = {},
                                             std::optional<ProjectTimeEntryDraft> entry = std::nullopt) {
        auto model = std::make_unique<LogTimeDialogModel>();
        const QVariantMap properties = logTimeDialogProperties(start, end, busy, entry);
        for (auto it = properties.begin(); it != properties.end(); ++it)
            model->setProperty(it.key().toUtf8().constData(), it.value());
        model->attach(container);
        closed = 0;
        QObject::connect(model.get(), &LogTimeDialogModel::closeRequested, [this] { ++closed; });
        return model;
    }
    void settle(LogTimeDialogModel& model) {
        ASSERT_TRUE(waitUntil([&] { return !model.saving(); }));
    }

    int closed = 0;
};

TEST_F(LogTimeDialogModelTest, OverlapIsStrictOnExactInstants) {
    const std::vector<BusyRange> busy{{at(10, 0), at(11, 0)}};
    struct Case {
        QDateTime start, end;
        bool overlaps;
    };
    const Case cases[] = {
        {at(9, 0), at(10, 0), false},   {at(11, 0), at(12, 0), false},
        {at(9, 0), at(10, 1), true},    {at(9, 0), at(10, 0).addMSecs(1), true},
        {at(10, 15), at(10, 45), true}, {at(8, 0), at(12, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            (c.start.toString(Qt::ISODateWithMs) + " – " + c.end.toString(Qt::ISODateWithMs)).toStdString());
        EXPECT_EQ(logTimeOverlaps(c.start, c.end, busy), c.overlaps);
        const auto model = open(c.start, c.end, busy);
        EXPECT_EQ(model->overlaps(), c.overlaps);
    }
}

TEST_F(LogTimeDialogModelTest, PickedTimesStayOnTheStartsDate) {
    // 23:00 to 23:45 on the 9th; the stop picked as 00:30 lands on the 9th, before the start.
    const auto model = open(local(2026, 3, 9, 23, 0), local(2026, 3, 9, 23, 45));
    EXPECT_EQ(model->startText(), "11:00 PM");
    model->pickEndTime(QStringLiteral("00:30"));
    EXPECT_EQ(model->end(), local(2026, 3, 9, 0, 30));
    EXPECT_EQ(model->error(), "Stop time must be after the start time.");
    EXPECT_FALSE(model->canSave());
    EXPECT_FALSE(model->overlaps());
    model->save();
    EXPECT_FALSE(model->saving());

    model->pickStartTime(QStringLiteral("00:05"));
    EXPECT_EQ(model->start(), local(2026, 3, 9, 0, 5));
    EXPECT_EQ(model->error(), "");
    EXPECT_TRUE(model->canSave());
}

TEST_F(LogTimeDialogModelTest, PickedTimesLandOnTheStartsDateAcrossAClockChange) {
    // Havana skips its midnight on 8 March 2026: the day starts at 01:00.
    const ScopedTimeZone havana("America/Havana");
    const auto model = open(local(2026, 3, 8, 9, 0), local(2026, 3, 8, 10, 0));
    model->pickStartTime(QStringLiteral("01:00"));
    EXPECT_EQ(model->start(), local(2026, 3, 8, 1, 0));
    EXPECT_EQ(model->start().toLocalTime().date(), QDate(2026, 3, 8));
    EXPECT_EQ(model->startText(), "1:00 AM");
    model->pickEndTime(QStringLiteral("23:59"));
    EXPECT_EQ(model->end().toLocalTime().date(), QDate(2026, 3, 8));
    EXPECT_EQ(model->start().secsTo(model->end()), (22 * 60 + 59) * 60);
}

TEST_F(LogTimeDialogModelTest, NewTimeIsStoredAsAProjectEntryEvenWhenItOverlaps) {
    const QString atlas = addProject(QStringLiteral("Atlas"));
    struct Case {
        const char* name;
        QString description;
        std::optional<QString> project;
        std::optional<QString> notes;
    };
    const Case cases[] = {
        {"trimmed description", QStringLiteral("  focus  "), atlas, QStringLiteral("focus")},
        {"spaces only, unassigned", QStringLiteral("   "), std::nullopt, std::nullopt},
    };
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = open(at(9, 0), at(10, 1), {{at(10, 0), at(11, 0)}});
        EXPECT_EQ(model->title(), "Log project time");
        EXPECT_FALSE(model->editing());
        ASSERT_TRUE(model->overlaps());
        model->chooseProject(c.project.value_or(QString()));
        model->setDescription(c.description);
        model->save();
        EXPECT_TRUE(model->saving());
        EXPECT_FALSE(model->canSave());
        settle(*model);
        EXPECT_EQ(closed, 1);
        const std::vector<TimeEntry> rows = dayEntries();
        ASSERT_EQ(rows.size(), std::size_t(++stored));
        const TimeEntry& row = rows.back();
        EXPECT_EQ(row.projectId, c.project);
        EXPECT_EQ(row.taskId, std::nullopt);
        EXPECT_EQ(row.notes, c.notes);
        EXPECT_EQ(row.startedAt, at(9, 0));
        EXPECT_EQ(row.endedAt, at(10, 1));
    }
}

TEST_F(LogTimeDialogModelTest, AnEditKeepsTheTaskAndCanMakeTheTimeUnassigned) {
    const QString atlas = addProject(QStringLiteral("Atlas"));
    auto task = TasksCompanion::insert(QStringLiteral("Write report"));
    const QString taskId = genId();
    task.id = taskId;
    await(container.read(tasksDaoProvider)->insertTask(task));
    await(entries().createProjectTimeEntry(atlas, at(9, 0), at(10, 0), taskId, QStringLiteral("draft")));
    const TimeEntry entry = dayEntries().at(0);

    const auto model = open(entry.startedAt, *entry.endedAt, {},
                            ProjectTimeEntryDraft{entry.id, entry.projectId, entry.notes});
    EXPECT_EQ(model->title(), "Edit project time");
    EXPECT_TRUE(model->editing());
    EXPECT_EQ(model->selectedProjectId(), atlas);
    EXPECT_EQ(model->description(), "draft");
    model->chooseProject(QString());
    model->pickEndTime(QStringLiteral("11:15"));
    model->save();
    settle(*model);
    EXPECT_EQ(closed, 1);
    const std::vector<TimeEntry> rows = dayEntries();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, entry.id);
    EXPECT_EQ(rows[0].taskId, taskId);
    EXPECT_EQ(rows[0].projectId, std::nullopt);
    EXPECT_EQ(rows[0].endedAt, at(11, 15));
    EXPECT_EQ(rows[0].notes, "draft");
}

TEST_F(LogTimeDialogModelTest, DeleteRemovesTheEntryAtOnceAndOnlyForAnEdit) {
    await(entries().createProjectTimeEntry(std::nullopt, at(9, 0), at(10, 0)));
    const TimeEntry entry = dayEntries().at(0);

    const auto fresh = open(at(12, 0), at(13, 0));
    fresh->deleteEntry();
    EXPECT_FALSE(fresh->saving());
    EXPECT_EQ(dayEntries().size(), 1u);

    const auto model = open(entry.startedAt, *entry.endedAt, {}, ProjectTimeEntryDraft{entry.id, {}, {}});
    model->deleteEntry();
    EXPECT_TRUE(model->saving());
    settle(*model);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(dayEntries().empty());
}

TEST_F(LogTimeDialogModelTest, AFailedWriteKeepsTheDialogOpenWithTheUsersValues) {
    await(entries().createProjectTimeEntry(std::nullopt, at(9, 0), at(10, 0)));
    const TimeEntry entry = dayEntries().at(0);
    failEntryWrites();
    struct Case {
        const char* name;
        std::optional<ProjectTimeEntryDraft> entry;
        std::function<void(LogTimeDialogModel&)> act;
        QString message;
    };
    const Case cases[] = {
        {"new time", std::nullopt, [](LogTimeDialogModel& m) { m.save(); },
         QStringLiteral("Couldn't save this time. Try again.")},
        {"an edit", ProjectTimeEntryDraft{entry.id, {}, {}}, [](LogTimeDialogModel& m) { m.save(); },
         QStringLiteral("Couldn't save this time. Try again.")},
        {"a delete", ProjectTimeEntryDraft{entry.id, {}, {}}, [](LogTimeDialogModel& m) { m.deleteEntry(); },
         QStringLiteral("Couldn't delete this time. Try again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = open(at(13, 0), at(14, 0), {}, c.entry);
        model->setDescription(QStringLiteral("Invoices"));
        c.act(*model);
        settle(*model);
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(model->error(), c.message);
        EXPECT_EQ(model->description(), "Invoices");
        EXPECT_EQ(model->start(), at(13, 0));
        EXPECT_TRUE(model->canSave());
        // The message goes with the next change.
        model->setDescription(QStringLiteral("Invoices, March"));
        EXPECT_EQ(model->error(), "");
    }
    EXPECT_EQ(dayEntries().size(), 1u);
}

} // namespace
