#pragma once

#include "app/core/database/tables/calendar_subscriptions.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/spaces.h"
#include "app/core/schedule/schedule_filters.h"
#include "app/core/state/view_model.h"

#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

// The strip of filter menus over the week and month grids. It edits the app's one filter state and keeps
// none of its own; menus that do not fit its width move into "More".

namespace orvel {

// Group headers of the Projects menu carry this prefix before the space id.
inline const QString projectGroupPrefix = QStringLiteral("__project_group__:");
inline const QString noSpaceGroupValue = projectGroupPrefix + QStringLiteral("__no_space__");

// One row of a filter menu.
struct FilterMenuEntry {
    bool divider = false;
    std::optional<QString> value; // what a tap toggles; none for an inert row
    QString label;
    bool selected = false;
    bool enabled = true;
    bool groupHeader = false;
    std::optional<bool> groupState; // a header's group: all (true), none (false) or partly (none)
    bool operator==(const FilterMenuEntry&) const = default;
};

// One filter menu as the bar plans it.
struct FilterSpec {
    QString key;
    QString title;
    QString icon; // an Icons name
    QString label;
    bool active = false;
    std::vector<FilterMenuEntry> entries;
    bool operator==(const FilterSpec&) const = default;
};

// The Projects menu: a group per listed space in the spaces' order, then one "NO SPACE" group holding the
// projects without a space and those whose space is not listed; "No projects yet" when there are none.
std::vector<FilterMenuEntry> projectFilterEntries(const std::vector<Project>& projects,
                                                  const QSet<QString>& selected,
                                                  const std::vector<Space>& spaces);
// The projects a group header stands for.
QSet<QString> projectIdsForGroupValue(const QString& value, const std::vector<Project>& projects,
                                      const std::vector<Space>& spaces);

// Items, Projects, Calendars, Dates and Status, in the order they fill the bar.
std::vector<FilterSpec> scheduleFilterSpecs(const ScheduleFilters& filters,
                                            const std::vector<Project>& projects,
                                            const std::vector<Space>& spaces,
                                            const std::vector<CalendarSubscription>& calendars);

// Estimated widths of the bar's controls from the width of their text.
inline double filterChipWidth(double textWidth) {
    return textWidth + 45 + 6;
}
inline double filterPillWidth(double textWidth) {
    return textWidth + 62 + 6;
}

// How many of the menus (given their pill widths) fit beside the "More" pill (when some overflow), the
// gaps and `reserved`; 0 when none does.
int fittingFilterCount(const std::vector<double>& pillWidths, double morePillWidth, double available,
                       double reserved);

// The bar's state for QML: the five menus with their rows, how many stand in the bar, and the edits.
class ScheduleFilterBarModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The width the row of controls may take.
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
    // Every menu: { key, title, icon, label, active, entries: [{ divider, value, hasValue, label,
    // selected, enabled, groupHeader, groupState ("all", "none", "partial") }] }.
    Q_PROPERTY(QVariantList specs READ specs NOTIFY specsChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY layoutChanged)
    Q_PROPERTY(bool moreActive READ moreActive NOTIFY layoutChanged)
    Q_PROPERTY(bool hasFilters READ hasFilters NOTIFY filtersChanged)
    Q_PROPERTY(bool includeDeclined READ includeDeclined NOTIFY filtersChanged)
    Q_PROPERTY(int openMenus READ openMenus NOTIFY layoutChanged)
public:
    using TextWidth = std::function<double(const QString&)>;

    explicit ScheduleFilterBarModel(QObject* parent = nullptr);

    // Widths of texts in the bar's font (12.5, bold); tests give their own.
    void setTextWidth(TextWidth textWidth);

    double availableWidth() const { return availableWidth_; }
    void setAvailableWidth(double width);
    QVariantList specs() const { return specsValue_; }
    const std::vector<FilterSpec>& filterSpecs() const { return specs_; }
    int visibleCount() const { return visibleCount_; }
    bool moreActive() const;
    bool hasFilters() const { return filters_.hasFilters(); }
    bool includeDeclined() const { return filters_.includeDeclined; }
    int openMenus() const { return openMenus_; }

    // While a menu is open the split stays as it was, so the open menu's button does not jump away.
    Q_INVOKABLE void menuOpened();
    Q_INVOKABLE void menuClosed();
    // A row of the menu `key` was tapped.
    Q_INVOKABLE void toggle(const QString& key, const QString& value);
    Q_INVOKABLE void setIncludeDeclined(bool include);
    Q_INVOKABLE void clear();

signals:
    void specsChanged();
    void filtersChanged();
    void layoutChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void rebuild();
    void relayout();

    TextWidth textWidth_;
    double availableWidth_ = 0;
    ScheduleFilters filters_;
    std::vector<Project> projects_;
    std::vector<Space> spaces_;
    std::vector<CalendarSubscription> calendars_;
    std::vector<FilterSpec> specs_;
    // What QML reads, built once per change.
    QVariantList specsValue_;
    int openMenus_ = 0;
    int visibleCount_ = 0;
    std::optional<int> frozenCount_;
};

// Whether any schedule filter differs from the defaults, for the empty-filter notice.
class ScheduleFiltersState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasFilters READ hasFilters NOTIFY changed)
public:
    using ViewModel::ViewModel;
    bool hasFilters() const { return hasFilters_; }

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    bool hasFilters_ = false;
};

} // namespace orvel
