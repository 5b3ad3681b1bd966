#include "app/shared/widgets/tasks/schedule_filter_bar.h"

#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/tasks/project_lists.h"
#include "app/core/theme/theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QVariantMap>
#include <algorithm>

namespace orvel {

namespace {

// Read once per provider lifetime: a subscription enabled later shows once the bar is built again.
const FutureProvider<std::vector<CalendarSubscription>> filterCalendarsProvider{
    "filterCalendarsProvider",
    [](Ref& ref) -> QCoro::Task<std::vector<CalendarSubscription>> {
        auto dao = ref.watch(calendarSubscriptionsDaoProvider);
        co_return co_await dao->getEnabled();
    },
    Lifetime::autoDispose};

const QString itemsKey = QStringLiteral("schedule-type-filter");
const QString projectsKey = QStringLiteral("schedule-project-filter");
const QString calendarsKey = QStringLiteral("schedule-calendar-filter");
const QString datesKey = QStringLiteral("schedule-date-filter");
const QString statusKey = QStringLiteral("schedule-status-filter");

constexpr double gap = 8;

struct Option {
    QString value;
    QString label;
};

const std::vector<std::pair<ScheduleContentType, Option>> contentOptions{
    {ScheduleContentType::events, {QStringLiteral("events"), QStringLiteral("Events")}},
    {ScheduleContentType::tasks, {QStringLiteral("tasks"), QStringLiteral("Tasks")}},
    {ScheduleContentType::nonTaskWork, {QStringLiteral("nonTaskWork"), QStringLiteral("Sessions")}},
};
const std::vector<std::pair<ScheduleDateRelation, Option>> dateOptions{
    {ScheduleDateRelation::scheduled, {QStringLiteral("scheduled"), QStringLiteral("Scheduled")}},
    {ScheduleDateRelation::due, {QStringLiteral("due"), QStringLiteral("Due")}},
    {ScheduleDateRelation::overdue, {QStringLiteral("overdue"), QStringLiteral("Overdue")}},
};
const std::vector<std::pair<ScheduleTaskStatus, Option>> statusOptions{
    {ScheduleTaskStatus::open, {QStringLiteral("open"), QStringLiteral("Open")}},
    {ScheduleTaskStatus::completed, {QStringLiteral("completed"), QStringLiteral("Completed")}},
};

template <typename E>
std::vector<FilterMenuEntry> enumEntries(const std::vector<std::pair<E, Option>>& options,
                                         const std::set<E>& selected) {
    std::vector<FilterMenuEntry> entries;
    for (const auto& [value, option] : options)
        entries.push_back(
            {.value = option.value, .label = option.label, .selected = selected.contains(value)});
    return entries;
}

template <typename E>
std::optional<E> enumNamed(const std::vector<std::pair<E, Option>>& options, const QString& name) {
    for (const auto& [value, option] : options)
        if (option.value == name) return value;
    return std::nullopt;
}

QString specLabel(const QString& title, bool active, qsizetype count) {
    return active ? QStringLiteral("%1 %2").arg(title).arg(count) : title;
}

QVariantMap entryMap(const FilterMenuEntry& entry) {
    QString state;
    if (entry.groupHeader)
        state = !entry.groupState ? QStringLiteral("partial")
                                  : (*entry.groupState ? QStringLiteral("all") : QStringLiteral("none"));
    return {{QStringLiteral("divider"), entry.divider},
            {QStringLiteral("value"), entry.value.value_or(QString())},
            {QStringLiteral("hasValue"), entry.value.has_value()},
            {QStringLiteral("label"), entry.label},
            {QStringLiteral("selected"), entry.selected},
            {QStringLiteral("enabled"), entry.enabled},
            {QStringLiteral("groupHeader"), entry.groupHeader},
            {QStringLiteral("groupState"), state}};
}

double uiTextWidth(const QString& text) {
    return QFontMetricsF(Theme::uiFont(12.5, 700)).horizontalAdvance(text);
}

QVariantList specsValue(const std::vector<FilterSpec>& specs) {
    QVariantList list;
    for (const FilterSpec& spec : specs) {
        QVariantList entries;
        for (const FilterMenuEntry& entry : spec.entries)
            entries.push_back(entryMap(entry));
        list.push_back(QVariantMap{{QStringLiteral("key"), spec.key},
                                   {QStringLiteral("title"), spec.title},
                                   {QStringLiteral("icon"), spec.icon},
                                   {QStringLiteral("label"), spec.label},
                                   {QStringLiteral("active"), spec.active},
                                   {QStringLiteral("entries"), entries}});
    }
    return list;
}

} // namespace

std::vector<FilterMenuEntry> projectFilterEntries(const std::vector<Project>& projects,
                                                  const QSet<QString>& selected,
                                                  const std::vector<Space>& spaces) {
    if (projects.empty()) return {{.label = QStringLiteral("No projects yet"), .enabled = false}};

    QHash<QString, std::vector<const Project*>> bySpace;
    std::vector<QString> spaceOrder; // first appearance, for the unlisted spaces
    std::vector<const Project*> spaceless;
    for (const Project& project : projects) {
        if (!project.spaceId) {
            spaceless.push_back(&project);
            continue;
        }
        if (!bySpace.contains(*project.spaceId)) spaceOrder.push_back(*project.spaceId);
        bySpace[*project.spaceId].push_back(&project);
    }

    std::vector<FilterMenuEntry> entries;
    const auto addGroup = [&](const std::vector<const Project*>& group, const QString& label,
                              const QString& value) {
        if (group.empty()) return;
        if (!entries.empty()) entries.push_back({.divider = true});
        const auto chosen = std::count_if(group.begin(), group.end(),
                                          [&](const Project* p) { return selected.contains(p->id); });
        std::optional<bool> state;
        if (chosen == qsizetype(group.size()))
            state = true;
        else if (chosen == 0)
            state = false;
        entries.push_back(
            {.value = value, .label = label.toUpper(), .groupHeader = true, .groupState = state});
        for (const Project* project : group)
            entries.push_back(
                {.value = project->id, .label = project->name, .selected = selected.contains(project->id)});
    };

    for (const Space& space : spaces) {
        const auto group = bySpace.take(space.id);
        addGroup(group, space.name, projectGroupPrefix + space.id);
    }
    std::vector<const Project*> rest = spaceless;
    for (const QString& spaceId : spaceOrder)
        for (const Project* project : bySpace.value(spaceId))
            rest.push_back(project);
    addGroup(rest, QStringLiteral("No space"), noSpaceGroupValue);
    return entries;
}

QSet<QString> projectIdsForGroupValue(const QString& value, const std::vector<Project>& projects,
                                      const std::vector<Space>& spaces) {
    const QString rest = value.mid(projectGroupPrefix.size());
    QSet<QString> listed;
    for (const Space& space : spaces)
        listed.insert(space.id);
    QSet<QString> ids;
    for (const Project& project : projects) {
        const bool inGroup = rest == u"__no_space__" ? !project.spaceId || !listed.contains(*project.spaceId)
                                                     : project.spaceId == rest;
        if (inGroup) ids.insert(project.id);
    }
    return ids;
}

std::vector<FilterSpec> scheduleFilterSpecs(const ScheduleFilters& filters,
                                            const std::vector<Project>& projects,
                                            const std::vector<Space>& spaces,
                                            const std::vector<CalendarSubscription>& calendars) {
    std::vector<FilterSpec> specs;

    const bool itemsActive = filters.contentTypes.size() < contentOptions.size();
    const QString items = QStringLiteral("Items");
    specs.push_back({itemsKey, items, QStringLiteral("filterItems"),
                     specLabel(items, itemsActive, qsizetype(filters.contentTypes.size())), itemsActive,
                     enumEntries(contentOptions, filters.contentTypes)});

    const QString projectsTitle = QStringLiteral("Projects");
    specs.push_back({projectsKey, projectsTitle, QStringLiteral("filterProjects"),
                     specLabel(projectsTitle, !filters.projectIds.isEmpty(), filters.projectIds.size()),
                     !filters.projectIds.isEmpty(),
                     projectFilterEntries(projects, filters.projectIds, spaces)});

    std::vector<FilterMenuEntry> calendarEntries{
        {.value = nativeCalendarSource,
         .label = QStringLiteral("Orvel"),
         .selected = filters.calendarSourceIds.contains(nativeCalendarSource)}};
    for (const CalendarSubscription& calendar : calendars)
        calendarEntries.push_back({.value = calendar.id,
                                   .label = calendar.displayName,
                                   .selected = filters.calendarSourceIds.contains(calendar.id)});
    const QString calendarsTitle = QStringLiteral("Calendars");
    specs.push_back(
        {calendarsKey, calendarsTitle, QStringLiteral("calendars"),
         specLabel(calendarsTitle, !filters.calendarSourceIds.isEmpty(), filters.calendarSourceIds.size()),
         !filters.calendarSourceIds.isEmpty(), std::move(calendarEntries)});

    const QString dates = QStringLiteral("Dates");
    specs.push_back(
        {datesKey, dates, QStringLiteral("filterDates"),
         specLabel(dates, !filters.dateRelations.empty(), qsizetype(filters.dateRelations.size())),
         !filters.dateRelations.empty(), enumEntries(dateOptions, filters.dateRelations)});

    const QString status = QStringLiteral("Status");
    specs.push_back({statusKey, status, QStringLiteral("filterStatus"),
                     specLabel(status, !filters.taskStatuses.empty(), qsizetype(filters.taskStatuses.size())),
                     !filters.taskStatuses.empty(), enumEntries(statusOptions, filters.taskStatuses)});
    return specs;
}

int fittingFilterCount(const std::vector<double>& pillWidths, double morePillWidth, double available,
                       double reserved) {
    const int n = int(pillWidths.size());
    for (int k = n; k >= 0; --k) {
        double total = 0;
        for (int i = 0; i < k; ++i)
            total += pillWidths[i];
        if (k > 1) total += gap * (k - 1);
        if (k < n) {
            if (k > 0) total += gap;
            total += morePillWidth;
        }
        if (k > 0 || k < n) total += gap;
        total += reserved;
        if (total <= available) return k;
    }
    return 0;
}

ScheduleFilterBarModel::ScheduleFilterBarModel(QObject* parent) : ViewModel(parent), textWidth_(uiTextWidth) {
    specs_ = scheduleFilterSpecs(filters_, projects_, spaces_, calendars_);
    specsValue_ = specsValue(specs_);
}

void ScheduleFilterBarModel::setTextWidth(TextWidth textWidth) {
    textWidth_ = std::move(textWidth);
    relayout();
}

void ScheduleFilterBarModel::setAvailableWidth(double width) {
    if (qFuzzyCompare(width + 1, availableWidth_ + 1)) return;
    availableWidth_ = width;
    relayout();
}

bool ScheduleFilterBarModel::moreActive() const {
    return std::any_of(specs_.begin() + std::min<qsizetype>(visibleCount_, qsizetype(specs_.size())),
                       specs_.end(), [](const FilterSpec& spec) { return spec.active; });
}

void ScheduleFilterBarModel::menuOpened() {
    ++openMenus_;
    emit layoutChanged();
}

void ScheduleFilterBarModel::menuClosed() {
    openMenus_ = std::max(0, openMenus_ - 1);
    relayout();
}

void ScheduleFilterBarModel::toggle(const QString& key, const QString& value) {
    if (!isAttached()) return;
    auto& controller = container().notifier(scheduleFiltersProvider);
    if (key == itemsKey) {
        if (const auto type = enumNamed(contentOptions, value)) controller.toggleContentType(*type);
    } else if (key == projectsKey) {
        if (value.startsWith(projectGroupPrefix))
            controller.toggleProjectGroup(projectIdsForGroupValue(value, projects_, spaces_));
        else
            controller.toggleProject(value);
    } else if (key == calendarsKey) {
        controller.toggleCalendarSource(value);
    } else if (key == datesKey) {
        if (const auto relation = enumNamed(dateOptions, value)) controller.toggleDateRelation(*relation);
    } else if (key == statusKey) {
        if (const auto status = enumNamed(statusOptions, value)) controller.toggleTaskStatus(*status);
    }
}

void ScheduleFilterBarModel::setIncludeDeclined(bool include) {
    if (isAttached()) container().notifier(scheduleFiltersProvider).setIncludeDeclined(include);
}

void ScheduleFilterBarModel::clear() {
    if (isAttached()) container().notifier(scheduleFiltersProvider).clear();
}

void ScheduleFilterBarModel::bind(ProviderContainer&) {
    watch(scheduleFiltersProvider, [this](const ScheduleFilters& filters) {
        filters_ = filters;
        rebuild();
    });
    watch(allProjectsProvider, [this](const AsyncValue<std::vector<Project>>& value) {
        projects_ = value.hasValue() ? value.value() : std::vector<Project>();
        rebuild();
    });
    watch(allSpacesProvider, [this](const AsyncValue<std::vector<Space>>& value) {
        spaces_ = value.hasValue() ? value.value() : std::vector<Space>();
        rebuild();
    });
    watch(filterCalendarsProvider, [this](const AsyncValue<std::vector<CalendarSubscription>>& value) {
        calendars_ = value.hasValue() ? value.value() : std::vector<CalendarSubscription>();
        rebuild();
    });
}

void ScheduleFilterBarModel::rebuild() {
    std::vector<FilterSpec> specs = scheduleFilterSpecs(filters_, projects_, spaces_, calendars_);
    // Every reader of the menus converts them again, so a change the menus do not show (a project's
    // colour, the declined switch) leaves them as they are.
    if (specs != specs_) {
        specs_ = std::move(specs);
        specsValue_ = specsValue(specs_);
        emit specsChanged();
    }
    emit filtersChanged();
    relayout();
}

void ScheduleFilterBarModel::relayout() {
    if (openMenus_ == 0 || !frozenCount_) {
        double reserved = filterChipWidth(textWidth_(QStringLiteral("Declined")));
        if (filters_.hasFilters()) reserved += filterChipWidth(textWidth_(QStringLiteral("Clear"))) + gap;
        std::vector<double> widths;
        for (const FilterSpec& spec : specs_)
            widths.push_back(filterPillWidth(textWidth_(spec.label)));
        const int count = fittingFilterCount(widths, filterPillWidth(textWidth_(QStringLiteral("More"))),
                                             availableWidth_, reserved);
        visibleCount_ = count;
        if (openMenus_ == 0) frozenCount_ = count;
    } else {
        visibleCount_ = *frozenCount_;
    }
    emit layoutChanged();
}

void ScheduleFiltersState::bind(ProviderContainer&) {
    watch(scheduleFiltersProvider, [this](const ScheduleFilters& filters) {
        if (filters.hasFilters() == hasFilters_) return;
        hasFilters_ = filters.hasFilters();
        emit changed();
    });
}

} // namespace orvel
