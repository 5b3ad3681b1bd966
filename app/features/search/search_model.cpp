#include "app/features/search/search_model.h"

#include "app/core/articles/article_url.h"
#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/router/router.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/theme/icons.h"
#include "app/core/time/local_day.h"
#include "app/features/search/search_icons.h"
#include "app/shared/widgets/articles/article_actions.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QLocale>

namespace orvel {

namespace {
const QColor doneColor(0x6D, 0x97, 0x55);
const QColor inProgressColor(0x2D, 0x7D, 0xA0);

QString statusGlyph(TaskStatus status) {
    switch (status) {
    case TaskStatus::todo:
        return Icons::markUnread();
    case TaskStatus::inProgress:
        return SearchIcons::taskInProgress();
    case TaskStatus::waiting:
        return SearchIcons::taskWaiting();
    case TaskStatus::done:
        return Icons::checkCircle();
    case TaskStatus::cancelled:
        return SearchIcons::taskCancelled();
    }
    return Icons::markUnread();
}
} // namespace

SearchResultList::SearchResultList(QString name, QObject* parent)
    : RowListModel(
          {{"itemId", [](const Row& r) { return QVariant(r.id); }},
           {"title", [](const Row& r) { return QVariant(r.title); }},
           {"subtitle", [](const Row& r) { return QVariant(r.subtitle); }},
           {"glyph", [](const Row& r) { return QVariant(r.glyph); }},
           // Empty for none: an invalid colour would reach the view as black.
           {"glyphColor",
            [](const Row& r) { return QVariant(r.glyphColor.isValid() ? r.glyphColor.name() : QString()); }},
           {"due", [](const Row& r) { return QVariant(r.due); }},
           {"projectName", [](const Row& r) { return QVariant(r.projectName); }},
           {"projectColor", [](const Row& r) { return QVariant(r.projectColor); }},
           {"titleMarkup",
            [this](const Row& r) { return QVariant(highlightSearchMatches(r.title, terms_)); }},
           {"subtitleMarkup",
            [this](const Row& r) { return QVariant(highlightSearchMatches(r.subtitle, terms_)); }}},
          parent, /*displayRole*/ 1),
      name_(std::move(name)) {}

QString SearchResultList::label() const {
    return QStringLiteral("%1 (%2)").arg(name_.toUpper()).arg(count());
}

void SearchResultList::setRows(std::vector<Row> rows, QStringList terms) {
    if (rows == this->rows() && terms == terms_) return;
    terms_ = std::move(terms);
    resetRows(std::move(rows));
}

QStringList searchTerms(const QString& query) {
    QStringList terms;
    for (const QString& word : query.split(u' ', Qt::SkipEmptyParts))
        if (!terms.contains(word, Qt::CaseInsensitive)) terms << word;
    return terms;
}

QString highlightSearchMatches(const QString& text, const QStringList& terms, const QString& open,
                               const QString& close) {
    // Marks on the raw text first, escaped piece by piece, so a match never splits an entity.
    std::vector<bool> marked(size_t(text.size()), false);
    for (const QString& term : terms) {
        for (qsizetype at = text.indexOf(term, 0, Qt::CaseInsensitive); at >= 0 && !term.isEmpty();
             at = text.indexOf(term, at + term.size(), Qt::CaseInsensitive))
            std::fill(marked.begin() + at, marked.begin() + at + term.size(), true);
    }
    QString markup;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && marked[size_t(end)] == marked[size_t(at)])
            ++end;
        const QString piece = text.mid(at, end - at).toHtmlEscaped();
        markup += marked[size_t(at)] ? open + piece + close : piece;
        at = end;
    }
    return markup;
}

SearchModel::SearchModel(QObject* parent) : ViewModel(parent) {}
SearchModel::~SearchModel() = default;

QString SearchModel::noteSnippet(const QString& plainText, const QString& query) {
    constexpr qsizetype length = 120;
    constexpr qsizetype before = 40;
    QString text = plainText.trimmed();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    // The first match of the whole query, else of its first word that occurs.
    qsizetype match = -1;
    QStringList needles{query.trimmed()};
    needles << searchTerms(query);
    for (const QString& needle : needles) {
        if (needle.isEmpty()) continue;
        match = text.indexOf(needle, 0, Qt::CaseInsensitive);
        if (match >= 0) break;
    }
    qsizetype start = 0;
    if (match > before) {
        // From the start of a word a little before the match.
        start = match - before;
        const qsizetype space = text.indexOf(u' ', start);
        if (space >= 0 && space < match) start = space + 1;
    }
    QString snippet = text.mid(start, length);
    if (start > 0) snippet.prepend(QStringLiteral("…"));
    if (start + length < text.size()) snippet += QStringLiteral("…");
    return snippet;
}

QString SearchModel::articleSubtitle(const Article& article) {
    const QString source = article.siteName.value_or(article.domain);
    return article.note ? source + QStringLiteral(" · ") + *article.note : source;
}

QString SearchModel::noMatchText() const {
    return QStringLiteral("No tasks, notes, or articles match \"%1\"").arg(query_);
}

void SearchModel::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    emit textChanged();
    debounceTimer_ = Timer::singleShot(debounce, [this] { runQuery(); });
}

void SearchModel::bind(ProviderContainer&) {
    watch(searchProjectsProvider, [this](const AsyncValue<std::vector<Project>>& value) {
        projects_.clear();
        if (value.hasValue())
            for (const Project& p : value.value())
                projects_.insert(p.id, p);
        rebuildRows();
    });
}

void SearchModel::runQuery() {
    query_ = text_.trimmed();
    search_.cancel();
    if (query_.isEmpty()) {
        results_ = {};
        rebuildRows();
        setState(Hint);
        return;
    }
    setState(Loading);
    search_ = container().listen(
        globalSearchProvider(query_), [this](const AsyncValue<GlobalSearchResults>& value) { show(value); },
        ListenOptions{.fireImmediately = true});
}

void SearchModel::show(const AsyncValue<GlobalSearchResults>& value) {
    if (value.hasError() && !value.isLoading()) {
        setState(Error);
        return;
    }
    if (!value.hasValue()) return;
    results_ = value.value();
    rebuildRows();
    setState(results_.isEmpty() ? Empty : Results);
}

void SearchModel::setState(State state) {
    state_ = state;
    emit stateChanged();
}

void SearchModel::rebuildRows() {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const auto projectOf = [this](const std::optional<QString>& id) -> const Project* {
        const auto it = id ? projects_.constFind(*id) : projects_.cend();
        return it == projects_.cend() ? nullptr : &*it;
    };
    std::vector<SearchResultList::Row> tasks;
    for (const Task& t : results_.tasks) {
        SearchResultList::Row row{t.id, t.title, {}, statusGlyph(t.status), {}, {}, {}, {}};
        row.glyphColor = t.status == TaskStatus::done         ? doneColor
                         : t.status == TaskStatus::inProgress ? inProgressColor
                                                              : QColor();
        if (t.dueDate) row.due = english.toString(localDate(*t.dueDate), QStringLiteral("MMM d"));
        if (const Project* p = projectOf(t.projectId)) {
            row.projectName = p->name;
            row.projectColor = p->color.value_or(QString());
        }
        tasks.push_back(std::move(row));
    }
    std::vector<SearchResultList::Row> notes;
    for (const Note& n : results_.notes) {
        const QString title = n.title.trimmed().isEmpty() ? QStringLiteral("Untitled note") : n.title;
        SearchResultList::Row row{n.id, title, noteSnippet(n.contentPlain, query_), Icons::note(), {}, {},
                                  {},   {}};
        if (const Project* p = projectOf(n.projectId)) {
            row.projectName = p->name;
            row.projectColor = p->color.value_or(QString());
        }
        notes.push_back(std::move(row));
    }
    std::vector<SearchResultList::Row> articles;
    for (const Article& a : results_.articles)
        articles.push_back({a.id,
                            a.title,
                            articleSubtitle(a),
                            a.readAt ? Icons::checkCircle() : SearchIcons::articleUnread(),
                            {},
                            {},
                            {},
                            {}});
    const QStringList terms = searchTerms(query_);
    tasks_.setRows(std::move(tasks), terms);
    notes_.setRows(std::move(notes), terms);
    articles_.setRows(std::move(articles), terms);
}

void SearchModel::openNote(const QString& noteId) {
    container().read(routerProvider)->open(intents::noteOpen, {{QStringLiteral("id"), noteId}});
}

namespace {

QCoro::Task<void> openFoundArticle(ArticleLauncher launcher, Article article) {
    co_await openArticle(std::move(launcher), std::move(article), nullptr);
}

} // namespace

void SearchModel::openArticle(const QString& articleId) {
    // The reading list's own opener, so search opens an article exactly as the reading list does.
    for (const Article& a : results_.articles)
        if (a.id == articleId)
            runDetached(openFoundArticle(container().read(articleLauncherProvider), a),
                        QStringLiteral("Opening an article from search"));
}

namespace {

QCoro::Task<void> editTask(std::shared_ptr<RootNavigator> navigator, std::shared_ptr<TasksDao> tasks,
                           QString taskId) {
    co_await showEditTaskDialogById(std::move(navigator), std::move(tasks), std::move(taskId));
}

} // namespace

void SearchModel::openTask(const QString& taskId) {
    runDetached(editTask(container().read(rootNavigatorKey), container().read(tasksDaoProvider), taskId),
                QStringLiteral("Opening a task from search"));
}

} // namespace orvel
