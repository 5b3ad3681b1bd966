#include "app/shared/widgets/pickers/blank_slot_selector.h"

#include "app/core/time/local_day.h"

#include <algorithm>
#include <cmath>

namespace orvel {

int BlankSlotGrid::minutesAt(qreal y) const {
    const qreal clamped = std::clamp<qreal>(y, 0, height());
    const qreal minutes = firstMinute() + clamped / hourHeight * 60;
    // std::round rounds halves away from zero.
    const int snapped = int(std::round(minutes / snapMinutes)) * snapMinutes;
    return std::clamp(snapped, firstMinute(), lastMinute());
}

std::pair<int, int> BlankSlotGrid::slot(int a, int b) const {
    if (b - a >= snapMinutes) return {a, b};
    const int end = std::clamp(a + defaultMinutes, a, lastMinute());
    if (end > a) return {a, end};
    return {end - defaultMinutes, end};
}

QDateTime timeOnDay(const QDateTime& day, int minutes) {
    // Wall-clock minutes, so the slot matches the grid's hour lines also on a day with a clock change.
    const QDate date = localDate(day);
    return QDateTime(date.addDays(minutes / (24 * 60)), QTime(0, 0).addSecs(minutes % (24 * 60) * 60));
}

void BlankSlotSelection::setDay(const QDateTime& day) {
    if (day_ == day) return;
    day_ = day;
    emit gridChanged();
}

void BlankSlotSelection::setStartHour(int hour) {
    if (grid_.startHour == hour) return;
    grid_.startHour = hour;
    emit gridChanged();
}

void BlankSlotSelection::setHourCount(int count) {
    if (grid_.hourCount == count) return;
    grid_.hourCount = count;
    emit gridChanged();
}

void BlankSlotSelection::setHourHeight(qreal height) {
    if (grid_.hourHeight == height || height <= 0) return;
    grid_.hourHeight = height;
    emit gridChanged();
}

void BlankSlotSelection::setSnapMinutes(int minutes) {
    if (grid_.snapMinutes == minutes || minutes <= 0) return;
    grid_.snapMinutes = minutes;
    emit gridChanged();
}

void BlankSlotSelection::setDefaultMinutes(int minutes) {
    if (grid_.defaultMinutes == minutes || minutes <= 0) return;
    grid_.defaultMinutes = minutes;
    emit gridChanged();
}

qreal BlankSlotSelection::clampToGrid(qreal y) const {
    return std::clamp<qreal>(y, 0, grid_.height());
}

qreal BlankSlotSelection::selectionTop() const {
    return dragging() ? clampToGrid(std::min(*dragStart_, *dragEnd_)) : 0;
}

qreal BlankSlotSelection::selectionBottom() const {
    return dragging() ? clampToGrid(std::max(*dragStart_, *dragEnd_)) : 0;
}

void BlankSlotSelection::tap(qreal y) {
    if (!singleTapSelects_) return;
    const int minutes = grid_.minutesAt(y);
    emitSlot(minutes, minutes);
}

void BlankSlotSelection::doubleTapDown(qreal y) {
    doubleTapDown_ = y;
}

void BlankSlotSelection::doubleTap() {
    if (!doubleTapDown_) return;
    const int minutes = grid_.minutesAt(*doubleTapDown_);
    emitSlot(minutes, minutes);
}

void BlankSlotSelection::panDown(qreal y) {
    panDown_ = y;
}

void BlankSlotSelection::panStart(qreal y) {
    dragStart_ = panDown_.value_or(y);
    dragEnd_ = y;
    emit dragChanged();
}

void BlankSlotSelection::panUpdate(qreal y) {
    if (!dragStart_) return;
    dragEnd_ = y;
    emit dragChanged();
}

void BlankSlotSelection::panEnd() {
    const auto start = std::exchange(dragStart_, std::nullopt);
    const auto end = std::exchange(dragEnd_, std::nullopt);
    panDown_.reset();
    emit dragChanged();
    if (!start || !end) return;
    const int a = grid_.minutesAt(std::min(*start, *end));
    const int b = grid_.minutesAt(std::max(*start, *end));
    emitSlot(a, b);
}

void BlankSlotSelection::panCancel() {
    dragStart_.reset();
    dragEnd_.reset();
    panDown_.reset();
    emit dragChanged();
}

void BlankSlotSelection::emitSlot(int a, int b) {
    const auto [start, end] = grid_.slot(a, b);
    emit selected(timeOnDay(day_, start), timeOnDay(day_, end));
}

} // namespace orvel
