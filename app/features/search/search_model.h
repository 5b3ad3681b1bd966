#pragma once

#include "app/core/state/row_list_model.h"
#include "app/core/state/timer.h"
#include "app/core/state/view_model.h"
#include "app/features/search/search_providers.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The rows of one kind of result (tasks, notes or articles) as cards show them.
struct SearchResultRow {
    QString id;
    QString title;
    QString subtitle;
    QString glyph;
    QColor glyphColor; // invalid: the palette's muted text colour (an empty text to the view)
    QString due;
    QString projectName;
    QString projectColor;
    bool operator==(const SearchResultRow&) const = default;
};

class SearchResultList : public RowListModel<SearchResultRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Result lists come from the search screen's model")
    Q_PROPERTY(QString label READ label NOTIFY countChanged)
public:
    using Row = SearchResultRow;
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        GlyphRole,
        GlyphColorRole,
        DueRole,
        ProjectNameRole,
        ProjectColorRole,
        // The title and the subtitle as escaped styled text, each match of the query's words in bold.
        TitleMarkupRole,
        SubtitleMarkupRole
    };

    SearchResultList(QString name, QObject* parent = nullptr);

    QString label() const;

    void setRows(std::vector<Row> rows, QStringList terms = {});

private:
    QString name_;
    QStringList terms_;
};

// The words of a query, in the order typed, without repeats (case ignored).
QStringList searchTerms(const QString& query);
// The text escaped for styled text, with every match of a term (case ignored) between the tags.
QString highlightSearchMatches(const QString& text, const QStringList& terms,
                               const QString& open = QStringLiteral("<b>"),
                               const QString& close = QStringLiteral("</b>"));

// The search screen: what is typed is searched 300 ms after the last keystroke, across tasks, notes and
// saved articles.
class SearchModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString query READ query NOTIFY stateChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY stateChanged)
    Q_PROPERTY(orvel::SearchResultList* tasks READ tasks CONSTANT)
    Q_PROPERTY(orvel::SearchResultList* notes READ notes CONSTANT)
    Q_PROPERTY(orvel::SearchResultList* articles READ articles CONSTANT)
public:
    // Hint: nothing typed yet.
    enum State { Hint, Loading, Error, Empty, Results };
    Q_ENUM(State)

    static constexpr std::chrono::milliseconds debounce{300};

    explicit SearchModel(QObject* parent = nullptr);
    ~SearchModel() override;

    QString text() const { return text_; }
    void setText(const QString& text);
    QString query() const { return query_; }
    State state() const { return state_; }
    QString noMatchText() const;
    SearchResultList* tasks() { return &tasks_; }
    SearchResultList* notes() { return &notes_; }
    SearchResultList* articles() { return &articles_; }

    // A note opens in the notes screen, an article in the browser; a task asks its editor to open.
    Q_INVOKABLE void openNote(const QString& noteId);
    Q_INVOKABLE void openArticle(const QString& articleId);
    Q_INVOKABLE void openTask(const QString& taskId);

    // Preview of a note's text: trimmed, on one line, at most 120 characters and "…".
    // One line of the note's text, from just before the first match of the query when it is further in.
    static QString noteSnippet(const QString& plainText, const QString& query = {});
    // Site (or domain), then " · " and the note when there is one.
    static QString articleSubtitle(const Article& article);

signals:
    void textChanged();
    void stateChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void runQuery();
    void show(const AsyncValue<GlobalSearchResults>& value);
    void setState(State state);
    void rebuildRows();

    QString text_;
    QString query_;
    State state_ = Hint;
    Timer debounceTimer_;
    Subscription search_;
    GlobalSearchResults results_;
    QHash<QString, Project> projects_;
    SearchResultList tasks_{QStringLiteral("Tasks")};
    SearchResultList notes_{QStringLiteral("Notes")};
    SearchResultList articles_{QStringLiteral("Read Later")};
};

} // namespace orvel
