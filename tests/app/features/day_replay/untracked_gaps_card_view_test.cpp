// The untracked-gaps card on screen: a row for each highlighted answer, in both themes, with no QML
// warning. With ORVEL_SCREENSHOT_DIR set it saves what it drew.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/report/untracked_gap_providers.h"
#include "app/core/theme/theme.h"
#include "app/features/day_replay/untracked_gaps_card_model.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

const char* const untrackedGapsCardViewHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.DayReplay

ApplicationWindow {
    width: 800
    height: 820
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background

    UntrackedGapsCard {
        x: 20
        y: 20
        width: parent.width - 40
        day: new Date(2025, 2, 3, 12)
    }
}
)";

UntrackedGap untrackedGapsCardViewGapAt(int hour, GapKind kind, double confidence) {
    UntrackedGap gap;
    gap.start = local(2025, 3, 3, hour);
    gap.end = local(2025, 3, 3, hour, 45);
    gap.classification.kind = kind;
    gap.classification.shares = {{kind, confidence}};
    return gap;
}

// One gap per highlighted answer: logging to what the branch names, the meeting that ran over, the task
// before, and a break.
std::vector<UntrackedGap> gapsOfEveryHighlight() {
    UntrackedGap pointed = untrackedGapsCardViewGapAt(9, GapKind::contextSwitch, 0.55);
    pointed.taskBefore = GapTaskRef{QStringLiteral("t1"), std::nullopt, QStringLiteral("Write the guide")};
    ActivityFocus focus;
    focus.app = QStringLiteral("Code");
    focus.repo = QStringLiteral("widgets");
    focus.branch = QStringLiteral("WEB-12-the-login-page-keeps-its-session");
    focus.start = pointed.start;
    focus.end = pointed.start.addSecs(40 * 60);
    focus.duration = 40min;
    pointed.activity =
        ActivityEvidence{0.9, focus,
                         ActivityTarget{QStringLiteral("t2"), std::nullopt,
                                        QStringLiteral("Fix login so that the session survives a restart"),
                                        ActivityMatch::jiraKey}};
    UntrackedGap overran = untrackedGapsCardViewGapAt(11, GapKind::meetingOverran, 0.756);
    overran.meetingBefore =
        GapMeetingRef{QStringLiteral("m1"), QStringLiteral("Sync"), std::nullopt, false, {}};
    UntrackedGap kept = untrackedGapsCardViewGapAt(13, GapKind::undertrackedPreviousTask, 0.62);
    kept.taskBefore = GapTaskRef{QStringLiteral("t3"), std::nullopt, QStringLiteral("Fix login")};
    UntrackedGap pause = untrackedGapsCardViewGapAt(15, GapKind::breakTaken, 0.25);
    pause.meetingBefore =
        GapMeetingRef{QStringLiteral("m2"), QStringLiteral("Planning"), std::nullopt, false, {}};
    return {pointed, overran, kept, pause};
}

class UntrackedGapsCardView : public ScheduleDataTest {
protected:
    QmlWarnings warnings_;
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;

    void TearDown() override {
        window_.reset();
        drainEvents();
        EXPECT_TRUE(warnings_.messages().isEmpty()) << warnings_.messages().join(u'\n').toStdString();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window_.get(), name); }
    QString key(int hour, const char* suffix) const {
        return QStringLiteral("gap-") + QString::number(local(2025, 3, 3, hour).toMSecsSinceEpoch()) +
               QString::fromLatin1(suffix);
    }
};

} // namespace

TEST_F(UntrackedGapsCardView, EachRowHighlightsItsAnswerInBothThemes) {
    makeContainer({untrackedGapsProvider(local(2025, 3, 3)).overrideWithValue(gapsOfEveryHighlight())});
    QString error;
    window_ = showQmlWindow(engine_, c(), untrackedGapsCardViewHost, &error);
    ASSERT_TRUE(window_) << error.toStdString();
    settle();
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("untracked-gaps-card")); }));
    EXPECT_TRUE(showsText(find(QStringLiteral("untracked-gaps-card")),
                          QStringLiteral("4 stretches of the day went unrecorded.")));

    const struct {
        int hour;
        const char* highlighted;
        std::vector<const char*> plain;
    } rows[] = {
        {9, "-activity-log", {"-task", "-leave"}},
        {11, "-meeting", {"-leave"}},
        {13, "-task", {"-leave"}},
        {15, "-leave", {"-meeting"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hour);
        QQuickItem* highlighted = find(key(row.hour, row.highlighted));
        ASSERT_TRUE(highlighted);
        EXPECT_TRUE(highlighted->property("filled").toBool());
        for (const char* suffix : row.plain) {
            ASSERT_TRUE(find(key(row.hour, suffix)));
            EXPECT_FALSE(find(key(row.hour, suffix))->property("filled").toBool());
        }
    }
    // The activity line shows only where there was a focus; a long target's button stays narrow.
    EXPECT_TRUE(find(key(9, "-activity")));
    EXPECT_FALSE(find(key(11, "-activity")));
    EXPECT_LE(find(key(9, "-activity-log"))->width(), 180);

    Theme* theme = themeOf(engine_);
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        await(c().read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
        window_->grabWindow();
        EXPECT_TRUE(saveScreenshot(
            window_.get(),
            QStringLiteral("untracked_gaps_card_%1").arg(mode == ThemeMode::dark ? "dark" : "light")));
    }
}
