// The weekly report view on screen over a database: a week by day, open and collapsed, by project, and
// empty, in both themes and two widths without a QML warning; bars drawn to scale and an excess of
// recorded time in the warning colour. With ORVEL_SCREENSHOT_DIR set it saves what it drew.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/theme/theme.h"
#include "app/core/time/local_day.h"
#include "app/shared/widgets/reports/weekly_report_view_model.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const weeklyReportViewHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

ApplicationWindow {
    width: 1000
    height: 1300
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property alias view: view

    WeeklyReportView {
        id: view

        x: 24
        y: 24
        width: parent.width - 48
        week: new Date(2025, 2, 5)
    }
}
)";

// The clock stands at Tuesday 4 March 2025, 10:00 in New York; the report is of that week, 2 to 8 March.
class WeeklyReportView : public ScheduleDataTest {
protected:
    QmlWarnings warnings_;
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;

    void TearDown() override {
        window_.reset();
        drainEvents();
        EXPECT_TRUE(warnings_.messages().isEmpty()) << warnings_.messages().join(u'\n').toStdString();
    }

    QString addProject(const QString& name, const QString& color) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        project.color = color;
        write([&](SqlConnection& c) { c.insert(db().projects(), project); });
        return id;
    }
    void addProjectEntry(const std::optional<QString>& projectId, const QDateTime& start,
                         const std::optional<QDateTime>& end) {
        auto e = TimeEntriesCompanion::insert(start.toUTC());
        e.id = genId();
        e.projectId = projectId;
        if (end) {
            e.endedAt = end->toUTC();
            e.durationSeconds = start.secsTo(*end);
        }
        write([&](SqlConnection& c) { c.insert(db().timeEntries(), e); });
    }
    void addSession(const QDateTime& start, const std::optional<QDateTime>& end) {
        auto s = WorkSessionsCompanion::insert(localDayOf(start).toUTC(), start.toUTC());
        s.id = genId();
        if (end) s.endedAt = end->toUTC();
        write([&](SqlConnection& c) { c.insert(db().workSessions(), s); });
    }

    void show() {
        QString error;
        window_ = showQmlWindow(engine_, c(), weeklyReportViewHost, &error);
        ASSERT_TRUE(window_) << error.toStdString();
        settle();
        window_->grabWindow();
        drainEvents();
    }
    WeeklyReportViewModel* model() const {
        const QObject* view = window_->property("view").value<QObject*>();
        return qobject_cast<WeeklyReportViewModel*>(view->property("reportModel").value<QObject*>());
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window_.get(), name); }
    std::vector<QQuickItem*> findAll(const QString& name) const {
        std::vector<QQuickItem*> found;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->objectName() == name) found.push_back(item);
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(window_->contentItem());
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
        });
        return found;
    }
    // Light and dark at 1000 and 480 wide, saved under the name.
    void renderEveryWay(const QString& name) {
        Theme* theme = themeOf(engine_);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            await(c().read(settingsDaoProvider)->setThemeMode(mode));
            ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
            for (const int width : {1000, 480}) {
                window_->resize(width, 1300);
                drainEvents();
                window_->grabWindow();
                EXPECT_TRUE(
                    saveScreenshot(window_.get(), QStringLiteral("weekly_report_%1_%2_%3")
                                                      .arg(name, mode == ThemeMode::dark ? "dark" : "light")
                                                      .arg(width)));
            }
        }
        window_->resize(1000, 1300);
        drainEvents();
    }
    // The pixels along the bar's middle row nearer the colour than the bar's track and the bar's other
    // colours.
    int barLength(QQuickItem* bar, const QColor& color, const std::vector<QColor>& others = {}) {
        const QImage image = window_->grabWindow();
        const qreal dpr = window_->effectiveDevicePixelRatio();
        std::vector<QColor> rivals = others;
        rivals.push_back(bar->property("trackColor").value<QColor>());
        const auto distance = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        };
        const QPointF origin = bar->mapToScene(QPointF(0, bar->height() / 2));
        int length = 0;
        for (int x = 0; x < int(bar->width() * dpr); ++x) {
            const QColor pixel = image.pixelColor(int(origin.x() * dpr) + x, int(origin.y() * dpr));
            if (std::all_of(rivals.begin(), rivals.end(), [&](const QColor& rival) {
                    return distance(pixel, color) < distance(pixel, rival);
                }))
                ++length;
        }
        return int(std::lround(length / dpr));
    }
};

} // namespace

TEST_F(WeeklyReportView, AWeekByDayAndByProjectWithBarsToScale) {
    const QString website = addProject("Website", "#2D7DA0");
    const QString docs = addProject("Docs", "#C2410C");
    addSession(local(2025, 3, 3, 9), local(2025, 3, 3, 17, 7));
    addProjectEntry(website, local(2025, 3, 3, 9), local(2025, 3, 3, 11));        // Monday: 2 hours
    addProjectEntry(docs, local(2025, 3, 4, 8), local(2025, 3, 4, 9));            // Tuesday: 1 hour
    addSession(local(2025, 3, 4, 9, 5), std::nullopt);                            // still clocked in
    addProjectEntry(std::nullopt, local(2025, 3, 4, 9, 30), std::nullopt);        // a running timer
    addMeeting("Design review", local(2025, 3, 5, 10), local(2025, 3, 5, 11, 30), // Wednesday
               [&](MeetingsCompanion& m) { m.projectId = website; });
    show();

    EXPECT_FALSE(find("report-empty"));
    EXPECT_EQ(find("report-working-time")->property("text").toString(), "8h 00m");
    EXPECT_EQ(find("report-recorded-time")->property("text").toString(), "4h 30m");
    EXPECT_EQ(find("report-uncovered-label")->property("text").toString(), "Uncovered working time");
    EXPECT_TRUE(find("report-timer-line"));
    EXPECT_FALSE(find("attendance-reconciliation-card"));
    // Each column's figures sit under its heading: their right edges meet.
    const auto right = [](QQuickItem* item) { return item->mapToScene({item->width(), 0}).x(); };
    std::vector<QQuickItem*> headings = findAll("report-column-heading");
    ASSERT_EQ(headings.size(), 3u);
    std::sort(headings.begin(), headings.end(),
              [&](QQuickItem* a, QQuickItem* b) { return right(a) < right(b); });
    const char* const figureColumns[] = {"report-row-tasks", "report-row-meetings", "report-row-total"};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(right(headings[size_t(i)]), right(find(figureColumns[i])), 1) << figureColumns[i];
    renderEveryWay("by_day");

    // Monday's two hours draw twice as long as Tuesday's one.
    const std::vector<QQuickItem*> bars = findAll("report-row-bar");
    ASSERT_EQ(bars.size(), 7u);
    const QColor tasks = QColor::fromRgba(reportTaskColor);
    const int monday = barLength(bars[1], tasks);
    const int tuesday = barLength(bars[2], tasks);
    EXPECT_NEAR(monday, int(bars[1]->width()), 1);
    EXPECT_NEAR(monday, 2 * tuesday, 2); // Tuesday's within a pixel of half
    EXPECT_EQ(barLength(bars[0], tasks), 0);

    clickCentre(window_.get(), find("report-collapse-all"));
    EXPECT_TRUE(findAll("report-line").empty());
    EXPECT_FALSE(model()->canCollapseAll());
    renderEveryWay("by_day_collapsed");

    EXPECT_TRUE(find("segment-day")->property("isSelected").toBool());
    clickCentre(window_.get(), find("segment-project"));
    drainEvents();
    EXPECT_EQ(model()->breakdown(), "project");
    EXPECT_TRUE(find("segment-project")->property("isSelected").toBool());
    EXPECT_FALSE(find("segment-day")->property("isSelected").toBool());
    // Collapsing the days left the projects open: Website's Monday and Wednesday, Docs' Tuesday.
    const std::vector<QQuickItem*> titles = findAll("report-row-title");
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0]->property("text").toString(), "Website");
    EXPECT_EQ(titles[1]->property("text").toString(), "Docs");
    EXPECT_EQ(findAll("report-line").size(), 3u);
    renderEveryWay("by_project");
}

TEST_F(WeeklyReportView, RecordedBeyondWorkingTimeIsDrawnInTheWarningColour) {
    const QString website = addProject("Website", "#2D7DA0");
    addSession(local(2025, 3, 3, 9), local(2025, 3, 3, 10));
    addProjectEntry(website, local(2025, 3, 3, 9), local(2025, 3, 3, 11));
    show();

    QQuickItem* label = find("report-uncovered-label");
    EXPECT_EQ(label->property("text").toString(), "Recorded exceeds working time");
    EXPECT_EQ(find("report-uncovered-time")->property("text").toString(), "1h 00m");
    EXPECT_EQ(label->property("color").value<QColor>(), Theme::warning());
    // One hour of two recorded is beyond the working time: the bar's second half.
    QQuickItem* bar = find("report-working-bar");
    const int excess = barLength(bar, Theme::warning(),
                                 {QColor::fromRgba(reportTaskColor), QColor::fromRgba(reportMeetingColor)});
    EXPECT_NEAR(excess, int(bar->width() / 2), 2);
    EXPECT_FALSE(find("report-timer-line"));
}

TEST_F(WeeklyReportView, AnEmptyWeekSaysSoAndAProjectlessTableToo) {
    show();
    QQuickItem* empty = find("report-empty-text");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->property("text").toString(),
              "No time recorded this week. Track work on tasks or record meeting time to see it here.");
    EXPECT_FALSE(find("report-body"));
    renderEveryWay("empty");

    // A clocked day without anything recorded: the body, every day "—", and no project rows.
    window_.reset();
    addSession(local(2025, 3, 3, 9), local(2025, 3, 3, 12));
    show();
    EXPECT_FALSE(find("report-empty"));
    EXPECT_FALSE(find("report-expand-all"));
    model()->setBreakdown("project");
    drainEvents();
    EXPECT_EQ(findVisibleItem(find("report-table-empty"), "report-empty-text")->property("text").toString(),
              "No project time recorded this week.");
    renderEveryWay("no_projects");
}
