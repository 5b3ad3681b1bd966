#pragma once

#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/jira/jira_ticket_ref.h"
#include "app/core/jira/jira_types.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/view_model.h"

#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace orvel {

// Every project, live (the dialog's list of projects to choose from).
extern const StreamProvider<std::vector<Project>> jiraDialogProjectsProvider;

// Whether the project has all three parts of a Jira connection (site URL, e-mail, token reference).
bool hasJiraConnection(const Project& project);
// The projects the dialog offers: connected ones that are active, or the one already chosen.
std::vector<Project> jiraDialogProjects(const std::vector<Project>& projects,
                                        const std::optional<QString>& chosenId);
// Whether "assign to me" starts ticked: only for an unassigned ticket not yet imported, once the user's
// Jira account is known.
bool defaultJiraReassign(const JiraIssue& issue, bool alreadyImported, const std::optional<JiraUser>& user);

class JiraProjectListModel : public RowListModel<Project> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, ColorRole };
    explicit JiraProjectListModel(QObject* parent = nullptr);

    void setProjects(std::vector<Project> projects) { setRows(std::move(projects)); }
    const std::vector<Project>& projects() const { return rows(); }
};

class JiraTicketListModel : public RowListModel<JiraPickerIssue> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { KeyRole = Qt::UserRole + 1, SummaryRole, AssignedToMeRole };
    explicit JiraTicketListModel(QObject* parent = nullptr);

    void setIssues(std::vector<JiraPickerIssue> issues) { setRows(std::move(issues)); }
    const std::vector<JiraPickerIssue>& issues() const { return rows(); }
};

// The "Add from Jira" dialog: choose a connected project, pick one of its tickets or paste a key or link,
// preview the ticket, optionally take it on in Jira, and import it as a task for today. It ends with
// `finished(result)`, the map of jiraImportResult (app/core/jira/jira_lookup_dialog.h).
class JiraLookupDialogModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvel::JiraProjectListModel* projects READ projects CONSTANT)
    Q_PROPERTY(orvel::JiraTicketListModel* tickets READ tickets CONSTANT)
    Q_PROPERTY(int projectIndex READ projectIndex NOTIFY stateChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY stateChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY stateChanged)
    Q_PROPERTY(QString boardUrl READ boardUrl NOTIFY stateChanged)
    Q_PROPERTY(QString prefix READ prefix NOTIFY stateChanged)
    Q_PROPERTY(QString guidanceExample READ guidanceExample NOTIFY stateChanged)
    Q_PROPERTY(QString guidanceMessage READ guidanceMessage NOTIFY stateChanged)
    // Whether the ticket list shows, and its line (ticketsText) while it is not ready.
    Q_PROPERTY(TicketsState ticketsState READ ticketsState NOTIFY stateChanged)
    Q_PROPERTY(QString ticketsText READ ticketsText NOTIFY stateChanged)
    Q_PROPERTY(int selectedTicketIndex READ selectedTicketIndex NOTIFY stateChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY stateChanged)
    // The project selector, the ticket list and "Cancel" wait while something runs.
    Q_PROPERTY(bool idle READ idle NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool hasIssue READ hasIssue NOTIFY stateChanged)
    Q_PROPERTY(QString issueKey READ issueKey NOTIFY stateChanged)
    Q_PROPERTY(QString issueSummary READ issueSummary NOTIFY stateChanged)
    Q_PROPERTY(QString issueType READ issueType NOTIFY stateChanged)
    Q_PROPERTY(QString issueStatus READ issueStatus NOTIFY stateChanged)
    Q_PROPERTY(QString assigneeText READ assigneeText NOTIFY stateChanged)
    Q_PROPERTY(bool alreadyImported READ alreadyImported NOTIFY stateChanged)
    Q_PROPERTY(bool showAssignOption READ showAssignOption NOTIFY stateChanged)
    Q_PROPERTY(QString assignOptionText READ assignOptionText NOTIFY stateChanged)
    Q_PROPERTY(bool reassign READ reassign WRITE setReassign NOTIFY stateChanged)
    Q_PROPERTY(bool canLookUp READ canLookUp NOTIFY stateChanged)
    // The primary button: shown for a connected project; "Look up", "Open existing task" or "Create task".
    Q_PROPERTY(bool showPrimary READ connected NOTIFY stateChanged)
    Q_PROPERTY(QString primaryText READ primaryText NOTIFY stateChanged)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool primaryBusy READ primaryBusy NOTIFY stateChanged)
public:
    enum TicketsState { Hidden, Loading, Failed, Empty, Ready };
    Q_ENUM(TicketsState)

    explicit JiraLookupDialogModel(QObject* parent = nullptr);
    ~JiraLookupDialogModel() override;

    JiraProjectListModel* projects() const { return projects_; }
    JiraTicketListModel* tickets() const { return tickets_; }
    int projectIndex() const;
    bool connected() const { return chosenProject().has_value(); }
    QString notice() const;
    QString boardUrl() const;
    QString prefix() const;
    QString guidanceExample() const;
    QString guidanceMessage() const;
    TicketsState ticketsState() const;
    QString ticketsText() const;
    int selectedTicketIndex() const;
    QString query() const { return query_; }
    bool loading() const { return loading_; }
    bool confirming() const { return confirming_; }
    bool idle() const { return !loading_ && !confirming_; }
    QString error() const { return error_.value_or(QString()); }
    bool hasIssue() const { return issue_.has_value(); }
    QString issueKey() const;
    QString issueSummary() const;
    QString issueType() const;
    QString issueStatus() const;
    QString assigneeText() const;
    bool alreadyImported() const { return issue_ && existingTask_; }
    bool showAssignOption() const;
    QString assignOptionText() const;
    bool reassign() const { return reassign_; }
    bool canLookUp() const;
    QString primaryText() const;
    bool primaryEnabled() const;
    bool primaryBusy() const;

    void setQuery(const QString& text);
    void setReassign(bool value);

    Q_INVOKABLE void chooseProject(const QString& projectId);
    Q_INVOKABLE void chooseProjectAt(int index);
    Q_INVOKABLE void lookUp();
    Q_INVOKABLE void selectTicket(int index);
    Q_INVOKABLE void confirm();
    // "Look up" before a preview, the confirmation after.
    Q_INVOKABLE void primary();
    Q_INVOKABLE void openBoard() const;

    // The running look-up, pick or confirmation (tests wait on it).
    bool isBusy() const { return loading_ || confirming_; }

signals:
    void stateChanged();
    void finished(const QVariant& result);

protected:
    void bind(ProviderContainer& container) override;

private:
    std::optional<Project> chosenProject() const;
    std::optional<QString> chosenPrefix() const;
    std::optional<JiraUser> currentUser() const;
    void refresh();
    void watchTickets();
    QCoro::Task<void> runLookUp(JiraTicketRef ticket, QString projectId);
    QCoro::Task<void> runSelect(JiraIssue issue);
    QCoro::Task<void> runConfirm(JiraIssue issue, QString projectId);

    JiraProjectListModel* projects_;
    JiraTicketListModel* tickets_;
    std::vector<Project> allProjects_;
    AsyncValue<JiraProjectImportData> ticketData_ = AsyncValue<JiraProjectImportData>::loading();
    Subscription ticketSubscription_;
    std::optional<std::pair<QString, QString>> ticketKey_;

    QString query_;
    bool loading_ = false;
    bool confirming_ = false;
    std::optional<QString> error_;
    std::optional<JiraIssue> issue_;
    std::optional<Task> existingTask_;
    std::optional<QString> selectedKey_;
    bool reassign_ = false;
    std::optional<QString> projectId_;
};

} // namespace orvel
