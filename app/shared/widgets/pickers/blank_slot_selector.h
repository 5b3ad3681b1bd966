#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

namespace orvel {

// The arithmetic of an hour grid: positions to snapped minutes and proposed slots.
struct BlankSlotGrid {
    int startHour = 8;
    int hourCount = 10;
    qreal hourHeight = 120;
    int snapMinutes = 15;
    int defaultMinutes = 30;

    qreal height() const { return hourCount * hourHeight; }
    int firstMinute() const { return startHour * 60; }
    int lastMinute() const { return (startHour + hourCount) * 60; }

    // Minutes after midnight at a vertical position: clamped to the grid, rounded to the nearest step
    // (halves away from zero) and kept within the grid's first and last line.
    int minutesAt(qreal y) const;
    // The slot for two snapped minutes a ≤ b: a…b when at least one step apart, else a slot of the
    // default length from a, moved up to end on the last line when a is on it.
    std::pair<int, int> slot(int a, int b) const;
};

// A time on `day` at `minutes` after midnight, on the wall clock.
QDateTime timeOnDay(const QDateTime& day, int minutes);

// The free-time selector over an hour grid: a double tap proposes a slot of the default length from the
// tapped step, a drag proposes the steps it covers (upwards or downwards alike). The QML view forwards
// its gestures here and draws the live selection.
class BlankSlotSelection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime day READ day WRITE setDay NOTIFY gridChanged)
    Q_PROPERTY(int startHour READ startHour WRITE setStartHour NOTIFY gridChanged)
    Q_PROPERTY(int hourCount READ hourCount WRITE setHourCount NOTIFY gridChanged)
    Q_PROPERTY(qreal hourHeight READ hourHeight WRITE setHourHeight NOTIFY gridChanged)
    Q_PROPERTY(int snapMinutes READ snapMinutes WRITE setSnapMinutes NOTIFY gridChanged)
    Q_PROPERTY(int defaultMinutes READ defaultMinutes WRITE setDefaultMinutes NOTIFY gridChanged)
    // Off (the default): a single tap proposes nothing. On: it proposes like a double tap.
    Q_PROPERTY(bool singleTapSelects MEMBER singleTapSelects_ NOTIFY gridChanged)
    Q_PROPERTY(qreal gridHeight READ gridHeight NOTIFY gridChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY dragChanged)
    // The live selection, unsnapped, within the grid.
    Q_PROPERTY(qreal selectionTop READ selectionTop NOTIFY dragChanged)
    Q_PROPERTY(qreal selectionBottom READ selectionBottom NOTIFY dragChanged)
public:
    explicit BlankSlotSelection(QObject* parent = nullptr) : QObject(parent) {}

    QDateTime day() const { return day_; }
    void setDay(const QDateTime& day);
    int startHour() const { return grid_.startHour; }
    void setStartHour(int hour);
    int hourCount() const { return grid_.hourCount; }
    void setHourCount(int count);
    qreal hourHeight() const { return grid_.hourHeight; }
    void setHourHeight(qreal height);
    int snapMinutes() const { return grid_.snapMinutes; }
    void setSnapMinutes(int minutes);
    int defaultMinutes() const { return grid_.defaultMinutes; }
    void setDefaultMinutes(int minutes);
    qreal gridHeight() const { return grid_.height(); }
    const BlankSlotGrid& grid() const { return grid_; }

    bool dragging() const { return dragStart_ && dragEnd_; }
    qreal selectionTop() const;
    qreal selectionBottom() const;

    Q_INVOKABLE void tap(qreal y);
    Q_INVOKABLE void doubleTapDown(qreal y);
    Q_INVOKABLE void doubleTap();
    Q_INVOKABLE void panDown(qreal y);
    Q_INVOKABLE void panStart(qreal y);
    Q_INVOKABLE void panUpdate(qreal y);
    Q_INVOKABLE void panEnd();
    Q_INVOKABLE void panCancel();

signals:
    void gridChanged();
    void dragChanged();
    // A proposed slot; the caller decides what to create for it.
    void selected(const QDateTime& start, const QDateTime& end);

private:
    void emitSlot(int a, int b);
    qreal clampToGrid(qreal y) const;

    QDateTime day_;
    BlankSlotGrid grid_;
    bool singleTapSelects_ = false;
    std::optional<qreal> panDown_;
    std::optional<qreal> dragStart_;
    std::optional<qreal> dragEnd_;
    std::optional<qreal> doubleTapDown_;
};

} // namespace orvel
