#pragma once

#include "engine/protocol/join_overlay.h"
#include "host/join_overlay/join_overlay_palette.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qqmlintegration.h>
#include <vector>

namespace orvel::host {

// One meeting card as the overlay shows it. Only the error message changes once it is read.
struct JoinOverlayCard {
    QString key;
    QString title;
    QString startLabel;
    std::optional<QString> meetingLink;
    std::optional<QString> providerLabel;
    std::optional<QString> projectName;
    std::optional<QString> projectColorHex;
    std::optional<QString> rsvpLabel;
    std::optional<QString> errorMessage;

    static JoinOverlayCard from(const protocol::join_overlay::Card& card);
    bool hasLink() const { return meetingLink && !meetingLink->isEmpty(); }
    bool operator==(const JoinOverlayCard&) const = default;
};

// What every overlay window shows: the cards the library sent, its dark or light look, whether cards offer
// recording and which record. The user's choices go out through the four callbacks; the overlay never
// closes itself on them, the library answers.
class JoinOverlayModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The overlay's model belongs to its channel.")
    Q_PROPERTY(bool dark READ dark NOTIFY lookChanged)
    Q_PROPERTY(orvel::host::JoinOverlayPalette palette READ palette NOTIFY lookChanged)
    Q_PROPERTY(bool recordable READ recordable NOTIFY recordableChanged)
    Q_PROPERTY(QStringList recordingKeys READ recordingKeys NOTIFY recordingKeysChanged)
    Q_PROPERTY(QString primaryJoinKey READ primaryJoinKeyText NOTIFY cardsChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY cardsChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY cardsChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TitleRole,
        StartLabelRole,
        RsvpLabelRole,    // "" when there is none
        ProjectNameRole,  // "" when there is none
        ProjectColorRole, // the chip's dot: the project's colour, else the palette's chip text
        HasLinkRole,
        JoinLabelRole, // "Join Google Meet", or "Join"
        IsPrimaryRole, // the card Return joins
        IsRecordingRole,
        HasErrorRole,
        ErrorMessageRole,
    };

    struct Callbacks {
        std::function<void(const QString& key)> join;
        std::function<void(const QString& key)> skip;
        std::function<void()> dismiss;
        std::function<void(const QString& key, bool on)> recordToggle;
    };

    explicit JoinOverlayModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<JoinOverlayCard>& cards() const { return cards_; }
    bool dark() const { return dark_; }
    JoinOverlayPalette palette() const { return JoinOverlayPalette::of(dark_); }
    bool recordable() const { return recordable_; }
    QStringList recordingKeys() const { return recordingKeys_; }
    // The first card with a meeting link: the one Return and keypad Enter join.
    std::optional<QString> primaryJoinKey() const;
    QString heading() const;

    // The library's calls.
    void show(const protocol::join_overlay::Cards& cards);
    void append(const protocol::join_overlay::Cards& cards);
    void removeCard(const QString& key);
    void setError(const QString& message, const QString& key);
    void setRecording(const QString& key, bool recording);
    void clear();

    void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }

    // The user's choices, from the views and the keys.
    Q_INVOKABLE void join(const QString& key);
    Q_INVOKABLE void skip(const QString& key);
    Q_INVOKABLE void dismiss();
    // Shows the switch's new state at once, before the library confirms it with "setRecording".
    Q_INVOKABLE void toggleRecording(const QString& key, bool on);
    // Return and keypad Enter: joins the primary card; nothing without one.
    void joinPrimary();

Q_SIGNALS:
    void lookChanged();
    void recordableChanged();
    void recordingKeysChanged();
    void cardsChanged();

private:
    QString primaryJoinKeyText() const { return primaryJoinKey().value_or(QString()); }
    void setLook(bool dark, bool recordable);
    void setRecordingKeys(QStringList keys);
    // Every row's derived roles (primary, recording, dot colour) after a change around them.
    void refreshRows();

    std::vector<JoinOverlayCard> cards_;
    bool dark_ = true;
    bool recordable_ = false;
    QStringList recordingKeys_;
    Callbacks callbacks_;
};

} // namespace orvel::host
