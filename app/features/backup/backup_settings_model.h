#pragma once

#include "app/core/state/view_model.h"
#include "app/features/backup/backup_sync_controller.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// "Last backup <date, time>" in local time, or "No backups yet".
QString lastBackupLine(const std::optional<QDateTime>& lastBackupAt);
// The picker's row title: "Revision <n> · <date, time>".
QString snapshotTitle(const SnapshotRef& snapshot);
// The banner for a freshness value, or an empty text.
QString freshnessWarning(std::optional<BackupFreshness> freshness);

// The Backup & Restore pane: destination, automatic backups, back up now and restore after two
// confirmations. Outcomes are notices in the messenger's snack bar; the logic lives in the settings service
// and the status notifier.
class BackupSettingsModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvel::SnackBarMessenger* messenger MEMBER messenger_)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString folderPath READ folderPath NOTIFY changed)
    Q_PROPERTY(bool destinationSet READ destinationSet NOTIFY changed)
    Q_PROPERTY(bool automaticEnabled READ automaticEnabled NOTIFY changed)
    Q_PROPERTY(QString lastBackupText READ lastBackupText NOTIFY changed)
    Q_PROPERTY(QString warning READ warning NOTIFY changed)
    // Each {title, subtitle, revision}, newest first, while the picker is open.
    Q_PROPERTY(QVariantList snapshots READ snapshots NOTIFY snapshotsChanged)
public:
    explicit BackupSettingsModel(QObject* parent = nullptr);
    ~BackupSettingsModel() override;

    bool loaded() const { return state_.has_value(); }
    bool busy() const { return busy_; }
    QString kind() const;
    QString folderPath() const { return state_ && state_->folderPath ? *state_->folderPath : QString(); }
    bool destinationSet() const { return state_ && state_->hasDestination(); }
    bool automaticEnabled() const { return state_ && state_->automaticEnabled; }
    QString lastBackupText() const { return lastBackupLine(state_ ? state_->lastBackupAt : std::nullopt); }
    QString warning() const { return freshnessWarning(freshness_); }
    QVariantList snapshots() const;

    Q_INVOKABLE void chooseFolder();
    Q_INVOKABLE void connectDrive();
    Q_INVOKABLE void setAutomatic(bool enabled);
    Q_INVOKABLE void backUpNow();
    // Lists the destination's snapshots and asks the view to show the picker.
    Q_INVOKABLE void openRestore();
    // The picker's choice, after the second confirmation.
    Q_INVOKABLE void restore(int index);

    // Resolves once the last action started here has ended (tests).
    QCoro::Task<void> settled();

signals:
    void changed();
    void snapshotsChanged();
    void pickerRequested();

protected:
    void bind(ProviderContainer& container) override;

private:
    QCoro::Task<void> reload();
    QCoro::Task<void> run(QCoro::Task<void> action);
    QCoro::Task<void> doChooseFolder();
    QCoro::Task<void> doConnectDrive();
    QCoro::Task<void> doSetAutomatic(bool enabled);
    QCoro::Task<void> doBackUp();
    QCoro::Task<void> doOpenRestore();
    QCoro::Task<void> doRestore(SnapshotRef snapshot);
    void start(QCoro::Task<void> task, const QString& what);
    void notice(const QString& text);

    QPointer<SnackBarMessenger> messenger_;
    std::optional<BackupState> state_;
    std::optional<BackupFreshness> freshness_;
    bool busy_ = false;
    std::vector<SnapshotRef> snapshots_;
    int running_ = 0;
    std::vector<engine::Completion<bool>> idleWaiters_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace orvel
