#pragma once

#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/spaces.h"
#include "app/core/github/github_repository_link.h"
#include "app/core/jira/jira_types.h"
#include "app/core/state/view_model.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class RootNavigator;

inline constexpr const char* projectEditorDialogName = "ProjectEditorDialog";
inline constexpr const char* deleteProjectDialogName = "DeleteProjectDialog";

// Open the editor; true after a save or a delete, none otherwise.
QCoro::Task<std::optional<bool>> showCreateProjectDialog(std::shared_ptr<RootNavigator> navigator);
QCoro::Task<std::optional<bool>> showEditProjectDialog(std::shared_ptr<RootNavigator> navigator,
                                                       Project project);

// The colours a project can take, the first being the default.
const QStringList& projectColors();

// The delete confirmation: `Delete "<name>"?` and what goes with the project.
QString deleteProjectTitle(const QString& name);
QString deleteProjectMessage(const ProjectCascade& cascade);

// A Jira connection as typed: none when all three fields are blank.
struct JiraConnectionInput {
    QString siteUrl;
    QString email;
    QString token;
    std::optional<QString> error; // the first field's message
};

// The project editor: details, the Jira connection and the linked GitHub repositories of a new or an
// existing project; delete for any but the default project. Ends with `finished()` after a save or delete.
class ProjectEditorModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The Project row being edited (none for a new project); set before the component completes.
    Q_PROPERTY(QVariant project READ project WRITE setProject NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString submitText READ submitText NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(QString boardUrl READ boardUrl WRITE setBoardUrl NOTIFY changed)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix NOTIFY changed)
    Q_PROPERTY(QString siteUrl READ siteUrl WRITE setSiteUrl NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY changed)
    Q_PROPERTY(QString tokenHint READ tokenHint NOTIFY changed)
    Q_PROPERTY(QString repoEntry READ repoEntry WRITE setRepoEntry NOTIFY changed)
    Q_PROPERTY(QString repoError READ repoError NOTIFY changed)
    // [{key, label}]
    Q_PROPERTY(QVariantList repositories READ repositories NOTIFY changed)
    // [{id, name, color}]
    Q_PROPERTY(QVariantList spaces READ spaces NOTIFY changed)
    Q_PROPERTY(QString spaceId READ spaceId NOTIFY changed)
    Q_PROPERTY(bool spaceLocked READ spaceLocked NOTIFY changed)
    Q_PROPERTY(QString lockedSpaceName READ lockedSpaceName NOTIFY changed)
    Q_PROPERTY(QStringList colors READ colors CONSTANT)
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY changed)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY changed)
    Q_PROPERTY(QString jiraStatus READ jiraStatus NOTIFY changed)
    Q_PROPERTY(bool jiraStatusIsError READ jiraStatusIsError NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool deleting READ deleting NOTIFY changed)
    Q_PROPERTY(bool testing READ testing NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(bool canTest READ canTest NOTIFY changed)
public:
    explicit ProjectEditorModel(QObject* parent = nullptr);
    ~ProjectEditorModel() override;

    QVariant project() const;
    void setProject(const QVariant& value);
    bool editing() const { return project_.has_value(); }
    QString title() const;
    QString submitText() const;
    QString name() const { return name_; }
    QString description() const { return description_; }
    QString boardUrl() const { return boardUrl_; }
    QString prefix() const { return prefix_; }
    QString siteUrl() const { return siteUrl_; }
    QString email() const { return email_; }
    QString token() const { return token_; }
    QString tokenHint() const;
    QString repoEntry() const { return repoEntry_; }
    QString repoError() const { return repoError_; }
    QVariantList repositories() const;
    QVariantList spaces() const;
    QString spaceId() const { return spaceId_.value_or(QString()); }
    bool spaceLocked() const { return isDefaultProject(); }
    QString lockedSpaceName() const;
    QStringList colors() const { return projectColors(); }
    QString color() const { return color_; }
    QString status() const;
    QString role() const;
    QString jiraStatus() const;
    bool jiraStatusIsError() const;
    QString error() const { return error_; }
    bool saving() const { return saving_; }
    bool deleting() const { return deleting_; }
    bool testing() const { return testing_; }
    bool canSubmit() const { return !name_.trimmed().isEmpty() && !saving_ && !deleting_; }
    bool canDelete() const { return editing() && !isDefaultProject(); }
    bool canTest() const { return !testing_ && !saving_ && !deleting_; }

    void setName(const QString& text);
    void setDescription(const QString& text);
    void setBoardUrl(const QString& text);
    void setPrefix(const QString& text);
    void setSiteUrl(const QString& text);
    void setEmail(const QString& text);
    void setToken(const QString& text);
    void setRepoEntry(const QString& text);
    void setColor(const QString& color);
    void setStatus(const QString& status);
    void setRole(const QString& role);

    Q_INVOKABLE void chooseSpace(const QString& spaceId);
    Q_INVOKABLE void submit();
    Q_INVOKABLE void testConnection();
    Q_INVOKABLE void addRepository();
    Q_INVOKABLE void removeRepository(const QString& key);
    Q_INVOKABLE void requestDelete();

    // Something is running (tests wait on it).
    bool isBusy() const { return running_ > 0; }
    // What the save would resolve the Jira fields to, with the stored token when the field is blank.
    QCoro::Task<std::optional<JiraConnectionInput>> resolveConnection(QString projectId);

signals:
    void changed();
    void finished();
    void repositoriesSettled();

protected:
    void bind(ProviderContainer& container) override;

private:
    bool isDefaultProject() const { return project_ && project_->isDefault; }
    bool hasStoredToken() const;
    void edit(QString& field, const QString& text);
    void loadRepositories();
    // The entry's repository, or none with the field's error set (an empty entry gives none, no error).
    std::optional<GithubRepositoryLinkInput> parseRepoEntry(bool* refused);
    void commitRepository(const GithubRepositoryLinkInput& link);
    QCoro::Task<bool> linkPendingRepository();
    QCoro::Task<void> runSubmit();
    QCoro::Task<void> runTest();
    QCoro::Task<void> runDelete();
    QCoro::Task<void> runLoadRepositories(QString projectId);

    std::optional<Project> project_;
    std::vector<Space> spaces_;
    QString name_, description_, boardUrl_, prefix_, siteUrl_, email_, token_, repoEntry_;
    std::vector<GithubRepositoryLinkInput> repositories_;
    bool repositoriesLoaded_ = true;
    std::optional<QString> pendingId_;
    bool created_ = false;
    std::optional<QString> spaceId_;
    QString color_;
    ProjectStatus status_ = ProjectStatus::active;
    ProjectRole role_ = ProjectRole::owner;
    bool saving_ = false;
    bool deleting_ = false;
    bool testing_ = false;
    std::optional<JiraVerificationResult> testResult_;
    std::optional<QString> saveJiraError_;
    QString repoError_;
    QString error_;
    int running_ = 0;
};

} // namespace orvel
