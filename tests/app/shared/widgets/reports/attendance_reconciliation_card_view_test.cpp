// The attendance card on screen in each of its three header forms, light and dark, without a QML
// warning: its groups, entry lines, answer keys, and the settled answer selected on screen and for
// accessibility. With ORVEL_SCREENSHOT_DIR set it saves what it drew.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/report/report_providers.h"
#include "app/core/theme/theme.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const attendanceReconciliationCardViewHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

ApplicationWindow {
    width: 860
    height: 560
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background

    AttendanceReconciliationCard {
        x: 24
        y: 24
        width: parent.width - 48
        week: new Date(2025, 2, 5)
    }
}
)";

struct CardMeeting {
    const char* id;
    const char* title;
    int day;
    int hour;
    const char* project; // "" for none
    std::vector<AttendanceSignal> signalList;
    double probability;
};

AttendanceReconciliationEntry entryOf(const CardMeeting& m, AttendanceReconciliationDisposition disposition) {
    const QDateTime start = local(2025, 3, m.day, m.hour);
    return {.target = {.meetingId = QString::fromUtf8(m.id), .occurrenceStart = start},
            .title = QString::fromUtf8(m.title),
            .start = start,
            .projectName = *m.project ? std::optional(QString::fromUtf8(m.project)) : std::nullopt,
            .inference = {
                .probability = m.probability, .disposition = disposition, .attendanceSignals = m.signalList}};
}

const CardMeeting designReview{"review", "Design review", 3, 14, "Website", {AttendanceSignal::recording},
                               0.92};
const CardMeeting planning{
    "planning", "Planning the quarter's roadmap with everyone who owns a piece of it",   3,   17,
    "",         {AttendanceSignal::timerOnOtherProject, AttendanceSignal::notClockedIn}, 0.14};
const CardMeeting retro{"retro", "Retro", 4, 9, "Website", {AttendanceSignal::clockedIn}, 0.85};
const CardMeeting standup{"standup", "Standup", 4, 9, "Website", {}, 0.55};
const CardMeeting oneOnOne{"one", "1:1 with Sam", 5, 8, "", {AttendanceSignal::meetingNote}, 0.77};

class AttendanceCardView : public ScheduleDataTest {
protected:
    QmlWarnings warnings_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;

    void TearDown() override {
        close();
        EXPECT_TRUE(warnings_.messages().isEmpty()) << warnings_.messages().join(u'\n').toStdString();
    }
    void close() {
        window_.reset();
        engine_.reset();
        drainEvents();
    }
    void show(const std::vector<CardMeeting>& settled, const std::vector<CardMeeting>& asking) {
        close();
        WeekAttendanceReconciliation reconciliation;
        for (const CardMeeting& m : settled)
            reconciliation.applied.push_back(entryOf(m, AttendanceReconciliationDisposition::apply));
        for (const CardMeeting& m : asking)
            reconciliation.needsAnswer.push_back(entryOf(m, AttendanceReconciliationDisposition::ask));
        makeContainer({weekAttendanceReconciliationProvider(DateRange::week(local(2025, 3, 2)))
                           .overrideWithValue(reconciliation)});
        engine_ = std::make_unique<QQmlEngine>();
        QString error;
        window_ = showQmlWindow(*engine_, c(), attendanceReconciliationCardViewHost, &error);
        ASSERT_TRUE(window_) << error.toStdString();
        settle();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window_.get(), name); }
    QString textOf(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<not shown>");
    }
    static QString answerKey(const CardMeeting& m, const char* intent) {
        return QStringLiteral("attendance-answer-%1@%2-%3")
            .arg(QString::fromUtf8(m.id))
            .arg(local(2025, 3, m.day, m.hour).toSecsSinceEpoch())
            .arg(QLatin1String(intent));
    }
    // Whether the answer button is drawn selected, and whether accessibility hears it so.
    std::pair<bool, bool> selection(const QString& key) const {
        QQuickItem* button = find(key);
        if (!button) return {false, false};
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        const bool announced = accessible && accessible->state().checked && accessible->state().selected;
        return {button->property("isSelected").toBool(), announced};
    }
    void renderBothThemes(const QString& name) {
        Theme* theme = themeOf(*engine_);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            await(c().read(settingsDaoProvider)->setThemeMode(mode));
            ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
            for (const int width : {860, 480}) {
                window_->resize(width, 560);
                drainEvents();
                window_->grabWindow();
                EXPECT_TRUE(
                    saveScreenshot(window_.get(), QStringLiteral("attendance_card_%1_%2_%3")
                                                      .arg(name, mode == ThemeMode::dark ? "dark" : "light")
                                                      .arg(width)));
            }
        }
    }
};

} // namespace

TEST_F(AttendanceCardView, EachHeaderFormWithItsGroupsInBothThemes) {
    const struct {
        const char* name;
        std::vector<CardMeeting> settled;
        std::vector<CardMeeting> asking;
        const char* header;
        const char* settledLabel; // "" when the group is not shown
        const char* askingLabel;
    } cases[] = {
        {"asking",
         {},
         {standup, oneOnOne},
         "These meetings need an answer before they count.",
         "",
         "Needs you · 2"},
        {"settled",
         {designReview, planning},
         {},
         "Orvel worked these out from what it already had.",
         "Settled by Orvel · 2",
         ""},
        {"both",
         {designReview, planning, retro},
         {standup},
         "Orvel worked out 3 from what it already had; 1 still needs an answer.",
         "Settled by Orvel · 3",
         "Needs you · 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.settled, c.asking);
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("attendance-reconciliation-card")); }));
        EXPECT_EQ(textOf("attendance-header"), QString::fromUtf8(c.header));
        EXPECT_EQ(find("attendance-settled-label") ? textOf("attendance-settled-label") : QString(),
                  QString::fromUtf8(c.settledLabel));
        EXPECT_EQ(find("attendance-asking-label") ? textOf("attendance-asking-label") : QString(),
                  QString::fromUtf8(c.askingLabel));
        // Both answers on every entry; in the settled group the entry's own is selected, elsewhere none.
        for (const CardMeeting& m : c.settled) {
            const bool attended = m.probability >= 0.5;
            EXPECT_EQ(selection(answerKey(m, "attended")), std::pair(attended, attended)) << m.title;
            EXPECT_EQ(selection(answerKey(m, "notAttended")), std::pair(!attended, !attended)) << m.title;
        }
        for (const CardMeeting& m : c.asking) {
            ASSERT_TRUE(find(answerKey(m, "attended"))) << m.title;
            EXPECT_EQ(selection(answerKey(m, "attended")), std::pair(false, false)) << m.title;
            EXPECT_EQ(selection(answerKey(m, "notAttended")), std::pair(false, false)) << m.title;
        }
        renderBothThemes(QString::fromUtf8(c.name));
    }

    // The settled entries carry the inferred marker; the long title stays on one line beside it.
    QQuickItem* entry = find(QStringLiteral("attendance-entry-planning@") +
                             QString::number(local(2025, 3, 3, 17).toSecsSinceEpoch()));
    ASSERT_TRUE(entry);
    EXPECT_TRUE(findVisibleItem(entry, QStringLiteral("attendance-inferred-marker")));
    EXPECT_TRUE(showsText(entry, QStringLiteral("Mon 3, 17:00 · A timer ran on other work · You were not "
                                                "clocked in")));
    QQuickItem* title = findVisibleItem(entry, QStringLiteral("attendance-entry-title"));
    EXPECT_TRUE(title->property("truncated").toBool());
    EXPECT_FALSE(findVisibleItem(find(QStringLiteral("attendance-entry-standup@") +
                                      QString::number(local(2025, 3, 4, 9).toSecsSinceEpoch())),
                                 QStringLiteral("attendance-inferred-marker")));
}

TEST_F(AttendanceCardView, NothingToSettleTakesNoRoom) {
    show({}, {});
    const auto* card = window_->findChild<QQuickItem*>(QStringLiteral("attendance-reconciliation-card"));
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(card->implicitHeight(), 0);
}
