#pragma once

#include "app/core/ai_assist/capture_mode_inference.h"
#include "app/core/database/capture_mode.h"
#include "app/core/database/tables/articles.h"
#include "app/core/state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace orvel {

// What one save produced: the toast's sentence, what "Open" leads to, and the routing decision "Undo"
// takes back.
struct CaptureResult {
    enum class Target { none, note, task, readLater };
    QString message;
    Target target = Target::none;
    QString id;
    std::optional<QString> undoDecisionId;
};

// One opening of the quick-capture palette: the mode, the text and what each mode files it with, the
// link of read later, the save and the dismissal. The view only shows this and forwards keys and clicks.
// Work that finishes after the palette closed leaves it alone.
class QuickCapturePaletteModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Set once as the palette opens.
    Q_PROPERTY(QString browserUrl READ browserUrl WRITE setBrowserUrl NOTIFY stateChanged)
    Q_PROPERTY(QString browserTitle READ browserTitle WRITE setBrowserTitle NOTIFY stateChanged)
    Q_PROPERTY(bool browserCaptureDenied MEMBER browserCaptureDenied_ NOTIFY stateChanged)
    Q_PROPERTY(bool suppressToast MEMBER suppressToast_ NOTIFY stateChanged)

    // "note", "task", "pin" or "readLater".
    Q_PROPERTY(QString mode READ modeName NOTIFY stateChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY stateChanged)
    Q_PROPERTY(QString projectId READ projectIdText NOTIFY stateChanged)
    Q_PROPERTY(bool today READ today WRITE setToday NOTIFY stateChanged)
    Q_PROPERTY(bool readToday READ readToday WRITE setReadToday NOTIFY stateChanged)
    Q_PROPERTY(bool hasPinTarget READ hasPinTarget NOTIFY stateChanged)
    Q_PROPERTY(QString pinLabel READ pinLabel NOTIFY stateChanged)
    Q_PROPERTY(bool hasLink READ hasLink NOTIFY stateChanged)
    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY stateChanged)
    Q_PROPERTY(QString linkDomain READ linkDomain NOTIFY stateChanged)
    Q_PROPERTY(QString linkFavicon READ linkFavicon NOTIFY stateChanged)
    // "Already read", "Already saved", or empty for a link not on the list.
    Q_PROPERTY(QString linkBadge READ linkBadge NOTIFY stateChanged)
    Q_PROPERTY(bool linkRead READ linkRead NOTIFY stateChanged)
    Q_PROPERTY(QString linkMissingText READ linkMissingText NOTIFY stateChanged)
    Q_PROPERTY(bool showBrowserHint READ showBrowserHint NOTIFY stateChanged)
    Q_PROPERTY(QString browserHint READ browserHint CONSTANT)
    Q_PROPERTY(bool inferred READ inferred NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool confirmingDismissal READ confirmingDismissal NOTIFY stateChanged)
public:
    explicit QuickCapturePaletteModel(QObject* parent = nullptr);
    ~QuickCapturePaletteModel() override;

    QString browserUrl() const { return browserUrl_; }
    void setBrowserUrl(const QString& url);
    QString browserTitle() const { return browserTitle_; }
    void setBrowserTitle(const QString& title);
    void setBrowserCaptureDenied(bool denied) { browserCaptureDenied_ = denied; }
    void setSuppressToast(bool suppress) { suppressToast_ = suppress; }

    CaptureMode mode() const { return mode_; }
    QString modeName() const;
    QString text() const { return text_; }
    void setText(const QString& text);
    QString placeholder() const;
    std::optional<QString> projectId() const { return projectId_; }
    QString projectIdText() const { return projectId_.value_or(QString()); }
    bool today() const { return today_; }
    void setToday(bool today);
    bool readToday() const { return readToday_; }
    void setReadToday(bool today);
    bool hasPinTarget() const { return context_.taskId.has_value(); }
    QString pinLabel() const;
    bool hasLink() const { return linkUrl_.has_value(); }
    std::optional<QString> linkUrl() const { return linkUrl_; }
    QString linkTitle() const;
    QString linkDomain() const;
    QString linkFavicon() const;
    QString linkBadge() const;
    bool linkRead() const { return existing_ && existing_->readAt.has_value(); }
    QString linkMissingText() const;
    bool showBrowserHint() const { return showHint_; }
    QString browserHint() const;
    bool inferred() const { return inferred_; }
    bool saving() const { return saving_; }
    bool canSave() const;
    QString error() const { return error_; }
    bool confirmingDismissal() const { return confirming_; }
    bool isOpen() const { return open_; }

    // A segment or its shortcut; ignored while saving.
    Q_INVOKABLE void chooseMode(const QString& mode);
    void chooseMode(CaptureMode mode);
    // "" for none.
    Q_INVOKABLE void chooseProject(const QString& projectId);
    Q_INVOKABLE void markUnread();
    Q_INVOKABLE void save();
    // Close button or Escape: closes at once with nothing typed, otherwise asks whether to discard.
    Q_INVOKABLE void dismiss();
    // The discard question's answer: true closes the palette, false goes back to the text.
    Q_INVOKABLE void answerDiscard(bool discard);
    // The palette has gone, however it closed: nothing more touches it.
    Q_INVOKABLE void closed();

    // Settles once the work started by opening (settings, link lookup) is done; for tests and the view.
    bool opened() const { return opened_; }

signals:
    void stateChanged();
    void textChanged();
    void closeRequested();
    void discardRequested();
    void focusTextRequested();

protected:
    void bind(ProviderContainer& container) override;

private:
    QCoro::Task<void> open();
    QCoro::Task<void> loadPinTarget();
    QCoro::Task<void> lookUpLink();
    QCoro::Task<void> readLinkFromClipboard();
    QCoro::Task<void> markHintSeen();
    QCoro::Task<void> unread(QString id);
    QCoro::Task<void> runSave();
    void applyInferred(CaptureMode mode);
    void enterReadLater();
    void close();

    QString browserUrl_;
    QString browserTitle_;
    bool browserCaptureDenied_ = false;
    bool suppressToast_ = false;

    CaptureMode mode_ = CaptureMode::note;
    QString text_;
    std::optional<QString> projectId_;
    bool today_ = false;
    bool readToday_ = false;
    CaptureContext context_;
    enum class PinTarget { loading, found, missing, failed };
    PinTarget pinTarget_ = PinTarget::loading;
    QString pinTitle_;
    std::optional<QString> linkUrl_;
    std::optional<QString> pageTitle_;
    std::optional<Article> existing_;
    bool hintMarked_ = false;
    bool showHint_ = false;
    bool inferred_ = false;
    bool saving_ = false;
    QString error_;
    bool confirming_ = false;
    bool open_ = true;
    bool opened_ = false;
    std::unique_ptr<CaptureModeInferenceController> inference_;
};

} // namespace orvel
