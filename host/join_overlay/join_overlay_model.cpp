#include "host/join_overlay/join_overlay_model.h"

#include <QSet>
#include <algorithm>

namespace orvel::host {

namespace overlay = protocol::join_overlay;

JoinOverlayCard JoinOverlayCard::from(const overlay::Card& card) {
    return {card.key,         card.title,           card.startLabel, card.meetingLink, card.providerLabel,
            card.projectName, card.projectColorHex, card.rsvpLabel,  std::nullopt};
}

JoinOverlayModel::JoinOverlayModel(QObject* parent) : QAbstractListModel(parent) {}

int JoinOverlayModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(cards_.size());
}

QVariant JoinOverlayModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const JoinOverlayCard& card = cards_[std::size_t(index.row())];
    const auto present = [](const std::optional<QString>& text) { return text.value_or(QString()); };
    switch (role) {
    case KeyRole:
        return card.key;
    case TitleRole:
        return card.title;
    case StartLabelRole:
        return card.startLabel;
    case RsvpLabelRole:
        return present(card.rsvpLabel);
    case ProjectNameRole:
        return present(card.projectName);
    case ProjectColorRole:
        return colorFromHex(present(card.projectColorHex)).value_or(palette().chipText);
    case HasLinkRole:
        return card.hasLink();
    case JoinLabelRole:
        return card.providerLabel && !card.providerLabel->isEmpty()
                   ? QStringLiteral("Join ") + *card.providerLabel
                   : QStringLiteral("Join");
    case IsPrimaryRole:
        return primaryJoinKey() == card.key;
    case IsRecordingRole:
        return recordingKeys_.contains(card.key);
    case HasErrorRole:
        return card.errorMessage.has_value();
    case ErrorMessageRole:
        return present(card.errorMessage);
    default:
        return {};
    }
}

QHash<int, QByteArray> JoinOverlayModel::roleNames() const {
    return {{KeyRole, "key"},
            {TitleRole, "title"},
            {StartLabelRole, "startLabel"},
            {RsvpLabelRole, "rsvpLabel"},
            {ProjectNameRole, "projectName"},
            {ProjectColorRole, "projectColor"},
            {HasLinkRole, "hasLink"},
            {JoinLabelRole, "joinLabel"},
            {IsPrimaryRole, "isPrimary"},
            {IsRecordingRole, "isRecording"},
            {HasErrorRole, "hasError"},
            {ErrorMessageRole, "errorMessage"}};
}

std::optional<QString> JoinOverlayModel::primaryJoinKey() const {
    const auto found = std::ranges::find_if(cards_, &JoinOverlayCard::hasLink);
    if (found == cards_.cend()) return std::nullopt;
    return found->key;
}

QString JoinOverlayModel::heading() const {
    return cards_.size() > 1 ? QStringLiteral("Meetings starting") : QStringLiteral("Meeting starting");
}

void JoinOverlayModel::show(const overlay::Cards& cards) {
    beginResetModel();
    cards_.clear();
    for (const overlay::Card& card : cards.cards)
        cards_.push_back(JoinOverlayCard::from(card));
    recordingKeys_.clear();
    endResetModel();
    setLook(cards.dark, cards.recordable);
    Q_EMIT recordingKeysChanged();
    Q_EMIT cardsChanged();
}

void JoinOverlayModel::append(const overlay::Cards& cards) {
    setLook(cards.dark, cards.recordable);
    // Keys shown before this call; two new cards that share a key both come in.
    QSet<QString> shown;
    for (const JoinOverlayCard& card : cards_)
        shown.insert(card.key);
    std::vector<JoinOverlayCard> added;
    for (const overlay::Card& card : cards.cards)
        if (!shown.contains(card.key)) added.push_back(JoinOverlayCard::from(card));
    if (added.empty()) return;
    const int first = int(cards_.size());
    beginInsertRows({}, first, first + int(added.size()) - 1);
    cards_.insert(cards_.end(), added.begin(), added.end());
    endInsertRows();
    Q_EMIT cardsChanged();
    refreshRows();
}

void JoinOverlayModel::removeCard(const QString& key) {
    for (int row = int(cards_.size()) - 1; row >= 0; --row) {
        if (cards_[std::size_t(row)].key != key) continue;
        beginRemoveRows({}, row, row);
        cards_.erase(cards_.begin() + row);
        endRemoveRows();
    }
    QStringList keys = recordingKeys_;
    keys.removeAll(key);
    setRecordingKeys(std::move(keys));
    Q_EMIT cardsChanged();
    refreshRows();
}

void JoinOverlayModel::setError(const QString& message, const QString& key) {
    const auto found = std::find_if(cards_.begin(), cards_.end(),
                                    [&key](const JoinOverlayCard& card) { return card.key == key; });
    if (found == cards_.end()) return;
    found->errorMessage = message;
    const QModelIndex changed = index(int(found - cards_.begin()));
    Q_EMIT dataChanged(changed, changed, {HasErrorRole, ErrorMessageRole});
}

void JoinOverlayModel::setRecording(const QString& key, bool recording) {
    QStringList keys = recordingKeys_;
    if (recording && !keys.contains(key)) keys << key;
    if (!recording) keys.removeAll(key);
    setRecordingKeys(std::move(keys));
}

void JoinOverlayModel::clear() {
    if (!cards_.empty()) {
        beginResetModel();
        cards_.clear();
        endResetModel();
        Q_EMIT cardsChanged();
    }
    setRecordingKeys({});
}

void JoinOverlayModel::join(const QString& key) {
    if (callbacks_.join) callbacks_.join(key);
}

void JoinOverlayModel::skip(const QString& key) {
    if (callbacks_.skip) callbacks_.skip(key);
}

void JoinOverlayModel::dismiss() {
    if (callbacks_.dismiss) callbacks_.dismiss();
}

void JoinOverlayModel::toggleRecording(const QString& key, bool on) {
    setRecording(key, on);
    if (callbacks_.recordToggle) callbacks_.recordToggle(key, on);
}

void JoinOverlayModel::joinPrimary() {
    if (const auto key = primaryJoinKey()) join(*key);
}

void JoinOverlayModel::setLook(bool dark, bool recordable) {
    if (dark != dark_) {
        dark_ = dark;
        Q_EMIT lookChanged();
        refreshRows();
    }
    if (recordable != recordable_) {
        recordable_ = recordable;
        Q_EMIT recordableChanged();
    }
}

void JoinOverlayModel::setRecordingKeys(QStringList keys) {
    if (keys == recordingKeys_) return;
    recordingKeys_ = std::move(keys);
    Q_EMIT recordingKeysChanged();
    refreshRows();
}

void JoinOverlayModel::refreshRows() {
    if (cards_.empty()) return;
    Q_EMIT dataChanged(index(0), index(int(cards_.size()) - 1),
                       {ProjectColorRole, IsPrimaryRole, IsRecordingRole});
}

} // namespace orvel::host
