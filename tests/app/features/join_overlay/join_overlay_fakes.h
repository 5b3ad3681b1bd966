#pragma once

// The overlay's two ports played by a test: a view that notes each call as one line, and actions that
// note what they were asked and answer as the test says.
#include "app/core/platform/join_overlay_view.h"
#include "app/shared/widgets/meetings/join_overlay_actions.h"

#include <QStringList>
#include <stdexcept>

namespace orvel::test {

inline QString keysOf(const QList<OverlayMeeting>& cards) {
    QStringList keys;
    for (const auto& card : cards)
        keys << card.meetingId;
    return keys.join(u',');
}

class FakeOverlayView final : public JoinOverlayView {
public:
    QStringList calls;

    QCoro::Task<void> show(QList<OverlayMeeting> cards) override {
        calls << "show " + keysOf(cards);
        co_return;
    }
    QCoro::Task<void> append(QList<OverlayMeeting> cards) override {
        calls << "append " + keysOf(cards);
        co_return;
    }
    QCoro::Task<void> removeCard(const QString& key) override {
        calls << "removeCard " + key;
        co_return;
    }
    QCoro::Task<void> dismiss() override {
        calls << QStringLiteral("dismiss");
        co_return;
    }
    QCoro::Task<void> showError(const QString& key, const QString& message) override {
        calls << "showError " + key + " " + message;
        co_return;
    }
    QCoro::Task<void> setRecording(const QString& key, bool recording) override {
        calls << "setRecording " + key + (recording ? " on" : " off");
        co_return;
    }
    QStringList take() { return std::exchange(calls, {}); }
};

class FakeOverlayActions final : public JoinOverlayActions {
public:
    QStringList calls;
    bool opens = true;
    bool failWrites = false;
    std::optional<QString> refusal;

    QCoro::Task<void> markAttended(OverlayMeeting card) override {
        calls << "attended " + card.key();
        if (failWrites) throw std::runtime_error("disk I/O error");
        co_return;
    }
    QCoro::Task<void> markNotAttended(OverlayMeeting card) override {
        calls << "notAttended " + card.key();
        if (failWrites) throw std::runtime_error("disk I/O error");
        co_return;
    }
    QCoro::Task<bool> launch(QString link) override {
        calls << "launch " + link;
        co_return opens;
    }
    QCoro::Task<std::optional<QString>> startRecording(OverlayMeeting card) override {
        calls << "startRecording " + card.key();
        co_return refusal;
    }
    QCoro::Task<void> stopRecording(OverlayMeeting card) override {
        calls << "stopRecording " + card.key();
        co_return;
    }
    QStringList take() { return std::exchange(calls, {}); }
};

} // namespace orvel::test
