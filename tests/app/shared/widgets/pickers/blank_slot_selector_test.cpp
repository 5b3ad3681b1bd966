#include "app/shared/widgets/pickers/blank_slot_selector.h"
#include "tests/support/scoped_time_zone.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// A grid from 8 with 10 hours at 120 px an hour, as the timeline and the week view use it.
struct Grid {
    BlankSlotSelection selection;
    QList<std::pair<QDateTime, QDateTime>> proposals;

    explicit Grid(QDate date = QDate(2026, 3, 10)) {
        selection.setDay(QDateTime(date, QTime(15, 42)));
        selection.setStartHour(8);
        selection.setHourCount(10);
        QObject::connect(&selection, &BlankSlotSelection::selected,
                         [this](const QDateTime& start, const QDateTime& end) {
                             proposals.push_back({start, end});
                         });
    }
    // The position of a wall-clock time on the grid.
    static qreal y(int hour, int minute) { return ((hour - 8) * 60 + minute) * 2.0; }
    QString last() const {
        if (proposals.isEmpty()) return QStringLiteral("nothing");
        return proposals.last().first.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral("–") +
               proposals.last().second.toString(QStringLiteral("HH:mm"));
    }
};

} // namespace

TEST(BlankSlotSelector, SnapsPositionsToQuarterHoursInsideTheGrid) {
    const BlankSlotGrid grid{8, 10, 120, 15, 30};
    struct Case {
        const char* name;
        qreal y;
        int minutes;
    };
    const Case cases[] = {
        {"top line", 0, 480},
        {"7 px rounds down", 14, 480},
        {"7.5 px rounds half away from zero", 15, 495},
        {"10:07", Grid::y(10, 7), 600},
        {"9:52", Grid::y(9, 52), 585},
        {"above the grid", -500, 480},
        {"bottom line", 1200, 1080},
        {"below the grid", 5000, 1080},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.minutesAt(c.y), c.minutes) << c.name;
}

TEST(BlankSlotSelector, DoubleTapProposesADefaultSlotThatStaysOnTheGrid) {
    Grid grid;
    grid.selection.doubleTap();
    EXPECT_TRUE(grid.proposals.isEmpty()) << "nothing without a double-tap-down position";

    grid.selection.doubleTapDown(Grid::y(9, 20));
    grid.selection.doubleTap();
    EXPECT_EQ(grid.last(), "2026-03-10 09:15–09:45");

    grid.selection.doubleTapDown(1200); // minute 1080, the last line
    grid.selection.doubleTap();
    EXPECT_EQ(grid.last(), "2026-03-10 17:30–18:00");

    grid.selection.doubleTapDown(Grid::y(17, 50));
    grid.selection.doubleTap();
    EXPECT_EQ(grid.last(), "2026-03-10 17:45–18:00") << "the default length is cut at the grid's end";

    grid.selection.doubleTapDown(-40);
    grid.selection.doubleTap();
    EXPECT_EQ(grid.last(), "2026-03-10 08:00–08:30") << "above the grid counts as the top line";

    const int proposals = int(grid.proposals.size());
    grid.selection.tap(Grid::y(11, 0));
    EXPECT_EQ(grid.proposals.size(), proposals) << "a single tap proposes nothing";
}

TEST(BlankSlotSelector, DragsProposeTheirRoundedRangeInEitherDirection) {
    Grid grid;
    QSignalSpy dragChanges(&grid.selection, &BlankSlotSelection::dragChanged);

    // Upwards from 10:07 to 9:52.
    grid.selection.panDown(Grid::y(10, 7));
    grid.selection.panStart(Grid::y(10, 6));
    EXPECT_TRUE(grid.selection.dragging());
    grid.selection.panUpdate(Grid::y(9, 52));
    EXPECT_DOUBLE_EQ(grid.selection.selectionTop(), Grid::y(9, 52)) << "the live box is not snapped";
    EXPECT_DOUBLE_EQ(grid.selection.selectionBottom(), Grid::y(10, 7));
    grid.selection.panEnd();
    EXPECT_FALSE(grid.selection.dragging());
    EXPECT_EQ(grid.last(), "2026-03-10 09:45–10:00");

    // Both ends round to the same quarter hour: a default slot from it.
    grid.selection.panStart(Grid::y(11, 1));
    grid.selection.panUpdate(Grid::y(11, 6));
    grid.selection.panEnd();
    EXPECT_EQ(grid.last(), "2026-03-10 11:00–11:30");

    // Dragged past both edges: clamped to the grid.
    grid.selection.panDown(Grid::y(16, 0));
    grid.selection.panStart(Grid::y(16, 0));
    grid.selection.panUpdate(4000);
    EXPECT_DOUBLE_EQ(grid.selection.selectionBottom(), 1200);
    grid.selection.panEnd();
    EXPECT_EQ(grid.last(), "2026-03-10 16:00–18:00");
    grid.selection.panStart(Grid::y(9, 0));
    grid.selection.panUpdate(-300);
    grid.selection.panEnd();
    EXPECT_EQ(grid.last(), "2026-03-10 08:00–09:00");

    const int proposals = int(grid.proposals.size());
    grid.selection.panEnd();
    EXPECT_EQ(grid.proposals.size(), proposals) << "a pan end without a drag proposes nothing";
    EXPECT_GT(dragChanges.count(), 0);
}

TEST(BlankSlotSelector, SlotsFollowTheWallClockOnADayWithAClockChange) {
    test::ScopedTimeZone zone("America/New_York");
    Grid grid(QDate(2026, 3, 8)); // clocks go forward at 2:00
    grid.selection.doubleTapDown(Grid::y(10, 0));
    grid.selection.doubleTap();
    EXPECT_EQ(grid.last(), "2026-03-08 10:00–10:30");
}
