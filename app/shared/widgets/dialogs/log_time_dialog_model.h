#pragma once

#include "app/core/state/view_model.h"
#include "app/core/timer/time_dialogs.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace orvel {

// Project time logged by hand, new or edited: the range, the project (or none) and a description. A
// range that overlaps busy time only warns. A write that fails leaves the dialog open with the user's
// values and says so in its error line.
class LogTimeDialogModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Set once as the dialog opens (from logTimeDialogProperties).
    Q_PROPERTY(QString entryId READ entryId WRITE setEntryId NOTIFY stateChanged)
    Q_PROPERTY(QDateTime start READ start WRITE setStart NOTIFY stateChanged)
    Q_PROPERTY(QDateTime end READ end WRITE setEnd NOTIFY stateChanged)
    Q_PROPERTY(QVariantList busyRanges READ busyRanges WRITE setBusyRanges NOTIFY stateChanged)
    // The project's id, empty for none (unassigned time); a string or null from the dialog.
    Q_PROPERTY(QVariant projectId READ projectIdValue WRITE setProjectId NOTIFY stateChanged)
    Q_PROPERTY(QVariant notes READ notesValue WRITE setNotes NOTIFY stateChanged)

    Q_PROPERTY(bool editing READ editing NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    // "9:05 AM", and "HH:mm" for the pickers.
    Q_PROPERTY(QString startText READ startText NOTIFY stateChanged)
    Q_PROPERTY(QString endText READ endText NOTIFY stateChanged)
    Q_PROPERTY(QString startTime READ startTime NOTIFY stateChanged)
    Q_PROPERTY(QString endTime READ endTime NOTIFY stateChanged)
    Q_PROPERTY(QString selectedProjectId READ selectedProjectId NOTIFY stateChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY stateChanged)
    // Why it cannot be saved, or why the last write failed; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool overlaps READ overlaps NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
public:
    explicit LogTimeDialogModel(QObject* parent = nullptr);

    QString entryId() const { return entryId_; }
    void setEntryId(const QString& id);
    QDateTime start() const { return start_; }
    void setStart(const QDateTime& at);
    QDateTime end() const { return end_; }
    void setEnd(const QDateTime& at);
    QVariantList busyRanges() const { return busyRangesToList(busy_); }
    void setBusyRanges(const QVariantList& ranges);
    QVariant projectIdValue() const;
    void setProjectId(const QVariant& id);
    QVariant notesValue() const { return description_; }
    void setNotes(const QVariant& notes);

    bool editing() const { return !entryId_.isEmpty(); }
    QString title() const;
    QString startText() const;
    QString endText() const;
    QString startTime() const;
    QString endTime() const;
    QString selectedProjectId() const { return projectId_.value_or(QString()); }
    std::optional<QString> projectId() const { return projectId_; }
    QString description() const { return description_; }
    void setDescription(const QString& text);
    QString error() const;
    bool overlaps() const;
    bool saving() const { return saving_; }
    bool canSave() const;

    // "HH:mm" from the picker: the start keeps its date; the end lands on the start's date.
    Q_INVOKABLE void pickStartTime(const QString& time);
    Q_INVOKABLE void pickEndTime(const QString& time);
    // "" for none.
    Q_INVOKABLE void chooseProject(const QString& projectId);
    // Ignored while saving or while the range is invalid.
    Q_INVOKABLE void save();
    // Existing entries only; ignored while saving. Deletes at once.
    Q_INVOKABLE void deleteEntry();

signals:
    void stateChanged();
    // The dialog closes with true: something was written.
    void closeRequested();

protected:
    void bind(ProviderContainer& container) override;

private:
    QCoro::Task<void> write(bool remove);
    void edited();

    QString entryId_;
    QDateTime start_;
    QDateTime end_;
    std::vector<BusyRange> busy_;
    std::optional<QString> projectId_;
    QString description_;
    bool saving_ = false;
    QString failure_;
};

} // namespace orvel
