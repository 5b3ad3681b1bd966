#include "app/core/activity/activity_evidence.h"

#include "app/core/time/work_duration.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace orvel {

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds perSample = 60s;
// A focus breaks after this long without a sample of its own.
constexpr std::chrono::milliseconds longestPause = 6min;
constexpr std::chrono::milliseconds shortestFocus = 5min;
constexpr double leastBranchScore = 2.0 / 3.0;
const QLatin1String ownBundleId("com.halvenor.orvel");

// The samples of one app, repository and branch, or website, each at most six minutes after the last.
struct FocusGroup {
    std::vector<const ActivitySample*> samples;
};

QString groupKey(const ActivitySample& sample) {
    const auto orNull = [](const std::optional<QString>& part) {
        return part ? *part : QStringLiteral("null");
    };
    if (sample.repo)
        return QStringLiteral("git:") + orNull(sample.owner) + u'/' + *sample.repo + u'@' +
               orNull(sample.branch);
    if (sample.domain) return QStringLiteral("web:") + *sample.domain;
    return QStringLiteral("app:") + sample.bundleId;
}

bool isStopWord(QStringView part) {
    static constexpr std::u16string_view stopWords[] = {
        u"main", u"master", u"develop", u"dev",    u"trunk", u"release",  u"feature",
        u"feat", u"fix",    u"bugfix",  u"hotfix", u"chore", u"refactor", u"wip",
        u"the",  u"and",    u"for",     u"with",   u"from",  u"into"};
    return std::any_of(std::begin(stopWords), std::end(stopWords), [&](std::u16string_view word) {
        return part == QStringView(word.data(), word.size());
    });
}

// Calls `use` with each word that says what a branch or a title is about: of the lower-cased text split at
// every character other than a to z and 0 to 9, the parts of at least three characters that are not only
// digits and not a word every branch has ("feature", "fix"), a plural losing its final "s". Split by hand
// and handed out as views: every candidate title goes through here for each gap.
template <typename Use> void forEachWord(QStringView lower, Use use) {
    const auto take = [&](qsizetype from, qsizetype to, bool onlyDigits) {
        const QStringView part = lower.mid(from, to - from);
        if (part.size() < 3 || onlyDigits || isStopWord(part)) return;
        use(part.size() > 3 && part.endsWith(u's') ? part.chopped(1) : part);
    };
    qsizetype start = 0;
    bool onlyDigits = true;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const char16_t c = lower.at(i).unicode();
        const bool digit = c >= u'0' && c <= u'9';
        if (digit || (c >= u'a' && c <= u'z')) {
            onlyDigits = onlyDigits && digit;
            continue;
        }
        take(start, i, onlyDigits);
        start = i + 1;
        onlyDigits = true;
    }
    take(start, lower.size(), onlyDigits);
}

// The distinct words of a branch, as a set.
QStringList wordsOf(const QString& text) {
    const QString lower = text.toLower();
    QStringList words;
    forEachWord(lower, [&](QStringView word) {
        if (!words.contains(word)) words << word.toString();
    });
    return words;
}

// Every capture of group 1 of the pattern in the text.
QStringList capturesOf(const QRegularExpression& pattern, const QString& text) {
    QStringList found;
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

// The one task the rule fits, or none when no task or more than one does.
template <typename Fits> const ActivityTask* onlyTask(std::span<const ActivityTask> tasks, Fits fits) {
    const ActivityTask* found = nullptr;
    for (const ActivityTask& task : tasks) {
        if (!fits(task)) continue;
        if (found) return nullptr;
        found = &task;
    }
    return found;
}

bool anyLink(const ActivityTask& task, ExternalLinkType type, const auto& fits) {
    return std::any_of(task.links.begin(), task.links.end(),
                       [&](const ActivityTaskLink& link) { return link.type == type && fits(link); });
}

struct RepositoryProject {
    QString id;
    QString name;
};

std::optional<ActivityTarget> targetOf(const ActivityFocus& focus, const ActivityEvidenceInput& input) {
    const QString repoLc = focus.repo->toLower();
    const std::optional<QString> ownerLc =
        focus.owner ? std::optional<QString>(focus.owner->toLower()) : std::nullopt;

    // The projects this repository is linked to; it points to one only when there is just one.
    QHash<QString, QString> projects;
    for (const ActivityRepository& repository : input.repositories)
        if (repository.repo.toLower() == repoLc && (!ownerLc || repository.owner.toLower() == *ownerLc))
            projects.insert(repository.projectId, repository.projectName);
    std::optional<RepositoryProject> repoProject;
    if (projects.size() == 1)
        repoProject = RepositoryProject{projects.cbegin().key(), projects.cbegin().value()};

    const auto taskTarget = [](const ActivityTask& task, ActivityMatch match) {
        return ActivityTarget{task.id, task.projectId, task.title, match};
    };

    if (focus.branch) {
        const QString& branch = *focus.branch;

        static const QRegularExpression jiraKey(QStringLiteral(R"(\b([A-Za-z][A-Za-z0-9]+-\d+)\b)"));
        // "_" is a word character: "ABC-123_login" names ABC-123 only once it is a space.
        QStringList keys = capturesOf(jiraKey, QString(branch).replace(u'_', u' '));
        for (QString& key : keys)
            key = key.toUpper();
        if (!keys.isEmpty()) {
            const ActivityTask* task = onlyTask(input.tasks, [&](const ActivityTask& candidate) {
                return anyLink(candidate, ExternalLinkType::jira, [&](const ActivityTaskLink& link) {
                    if (link.externalId && keys.contains(link.externalId->toUpper())) return true;
                    const QString url = link.url.toUpper();
                    return std::any_of(keys.begin(), keys.end(),
                                       [&](const QString& key) { return url.endsWith(u'/' + key); });
                });
            });
            if (task) return taskTarget(*task, ActivityMatch::jiraKey);
        }

        static const QRegularExpression number(QStringLiteral(R"((?:^|[/_\-#])(\d+)(?=$|[/_\-]))"));
        static const QRegularExpression githubItem(
            QStringLiteral(R"(^https?://[^/]+/([^/]+)/([^/]+)/(?:pull|issues)/(\d+))"));
        if (const QStringList numbers = capturesOf(number, branch); !numbers.isEmpty()) {
            const ActivityTask* task = onlyTask(input.tasks, [&](const ActivityTask& candidate) {
                return anyLink(candidate, ExternalLinkType::github, [&](const ActivityTaskLink& link) {
                    const QRegularExpressionMatch item = githubItem.match(link.url);
                    return item.hasMatch() && item.captured(2).toLower() == repoLc &&
                           (!ownerLc || item.captured(1).toLower() == *ownerLc) &&
                           numbers.contains(item.captured(3));
                });
            });
            if (task) return taskTarget(*task, ActivityMatch::linkedIssue);
        }

        if (const QStringList branchWords = wordsOf(branch); !branchWords.isEmpty()) {
            const ActivityTask* best = nullptr;
            double bestScore = 0;
            bool tie = false;
            for (const ActivityTask& task : input.tasks) {
                // A repository of one project looks only at that project's tasks and those of none.
                if (repoProject && task.projectId && *task.projectId != repoProject->id) continue;
                // How many of the branch's words the title has.
                std::vector<bool> found(std::size_t(branchWords.size()), false);
                forEachWord(task.title.toLower(), [&](QStringView word) {
                    if (const qsizetype at = branchWords.indexOf(word); at >= 0)
                        found[std::size_t(at)] = true;
                });
                const auto shared = std::count(found.begin(), found.end(), true);
                const double score = double(shared) / double(branchWords.size());
                if (score < leastBranchScore) continue;
                if (score > bestScore) {
                    best = &task;
                    bestScore = score;
                    tie = false;
                } else if (score == bestScore) {
                    tie = true;
                }
            }
            if (best && !tie) return taskTarget(*best, ActivityMatch::branchName);
        }
    }

    if (repoProject)
        return ActivityTarget{std::nullopt, repoProject->id, repoProject->name, ActivityMatch::repository};
    return std::nullopt;
}

} // namespace

QString activityMatchText(ActivityMatch match) {
    switch (match) {
    case ActivityMatch::jiraKey:
        return QStringLiteral("the branch names its Jira ticket");
    case ActivityMatch::linkedIssue:
        return QStringLiteral("the branch names its linked issue or pull request");
    case ActivityMatch::branchName:
        return QStringLiteral("the branch is named like it");
    case ActivityMatch::repository:
        return QStringLiteral("the repository belongs to it");
    }
    return {};
}

QString ActivityFocus::describe() const {
    const QString worked = formatWorkDuration(duration);
    if (repo && branch) return worked + QStringLiteral(" in ") + *repo + QStringLiteral(" on ") + *branch;
    if (repo) return worked + QStringLiteral(" in ") + *repo;
    if (domain) return worked + QStringLiteral(" on ") + *domain;
    return worked + QStringLiteral(" in ") + app;
}

std::optional<ActivityEvidence> activityEvidence(const ActivityEvidenceInput& input) {
    const qint64 span = input.start.msecsTo(input.end);
    if (span <= 0) return std::nullopt;

    ActivityEvidence evidence;
    qint64 inGap = 0;
    std::vector<FocusGroup> groups;
    QHash<QString, std::size_t> current; // key → index of its latest group
    for (const ActivitySample& sample : input.samples) {
        if (sample.at < input.start || !(sample.at < input.end)) continue;
        ++inGap;
        if (sample.bundleId == ownBundleId) continue;
        const QString key = groupKey(sample);
        const auto latest = current.constFind(key);
        if (latest != current.cend()) {
            FocusGroup& group = groups[*latest];
            if (group.samples.back()->at.msecsTo(sample.at) <= longestPause.count()) {
                group.samples.push_back(&sample);
                continue;
            }
        }
        current.insert(key, groups.size());
        groups.push_back(FocusGroup{{&sample}});
    }
    evidence.coverage = std::clamp(double(inGap * perSample.count()) / double(span), 0.0, 1.0);

    // The longest group; of equally long ones, the first.
    const FocusGroup* main = nullptr;
    for (const FocusGroup& group : groups)
        if (!main || group.samples.size() > main->samples.size()) main = &group;
    if (!main || qint64(main->samples.size()) * perSample < shortestFocus) return evidence;

    const ActivitySample& first = *main->samples.front();
    const QDateTime afterLast = main->samples.back()->at.addMSecs(perSample.count());
    ActivityFocus focus{first.app,
                        first.owner,
                        first.repo,
                        first.branch,
                        first.domain,
                        first.at,
                        std::min(afterLast, input.end),
                        qint64(main->samples.size()) * perSample};
    if (focus.repo) evidence.target = targetOf(focus, input);
    evidence.focus = std::move(focus);
    return evidence;
}

} // namespace orvel
