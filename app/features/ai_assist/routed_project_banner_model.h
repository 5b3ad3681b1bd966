#pragma once

#include "app/core/database/tables/project_routing_decisions.h"
#include "app/core/state/timer.h"
#include "app/core/state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// The note in an editor that AI Assist picked the entity's project, while that choice still offers Undo.
// "Keep" settles it; "Undo" clears the project and tells the editor (undone), which clears its own field.
// A write that fails leaves the note up with the error's sentence under it for a few seconds.
class RoutedProjectBannerModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "task", "note" or "meeting".
    Q_PROPERTY(QString entityType READ entityType WRITE setEntityType NOTIFY entityChanged)
    Q_PROPERTY(QString entityId READ entityId WRITE setEntityId NOTIFY entityChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    // How long a failed answer's sentence stays.
    static constexpr std::chrono::milliseconds errorShownFor{4000};

    explicit RoutedProjectBannerModel(QObject* parent = nullptr);

    QString entityType() const { return entityType_; }
    void setEntityType(const QString& type);
    QString entityId() const { return entityId_; }
    void setEntityId(const QString& id);
    bool isShown() const { return pending_.has_value(); }
    bool isBusy() const { return busy_; }
    QString message() const { return QStringLiteral("AI Assist picked this project."); }
    QString error() const { return error_; }

    Q_INVOKABLE void undo();
    Q_INVOKABLE void keep();

signals:
    void entityChanged();
    void shownChanged();
    void busyChanged();
    void errorChanged();
    // The project was cleared: the editor clears its own choice too.
    void undone();

protected:
    void bind(ProviderContainer& container) override;

private:
    void watchPending();
    void answer(bool undoIt);
    QCoro::Task<void> write(bool undoIt, QString decisionId);
    void showError(const QString& sentence);

    QString entityType_;
    QString entityId_;
    std::optional<ProjectRoutingDecision> pending_;
    Subscription subscription_;
    bool busy_ = false;
    QString error_;
    Timer errorTimer_;
};

} // namespace orvel
