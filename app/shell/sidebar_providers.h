#pragma once

#include "app/core/database/daos/spaces_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/provider.h"

#include <QString>
#include <optional>
#include <vector>

namespace orvel {

// The user's explicit choice for the sidebar: none (the automatic rule applies), collapsed or expanded.
// Only the desktop form of the shell watches it, so the choice is dropped once the window narrows to the
// phone form. It is never stored.
class SidebarCollapsed : public Notifier<std::optional<bool>> {
public:
    std::optional<bool> build() override { return std::nullopt; }
    void set(bool collapsed) { setState(collapsed); }
};

inline const NotifierProvider<SidebarCollapsed> sidebarCollapsedProvider{"sidebarCollapsedProvider",
                                                                         Lifetime::autoDispose};

// One space of the sidebar's "SPACES" list, with the number of its projects.
struct SidebarSpace {
    QString id;
    QString name;
    std::optional<QString> color; // hex text
    int projectCount = 0;

    bool operator==(const SidebarSpace&) const = default;
};

// The spaces with their project counts, live, in their sort order.
inline const StreamProvider<std::vector<SidebarSpace>> spacesWithCountsProvider{
    "spacesWithCountsProvider", [](Ref& ref) {
        return ref.watch(spacesDaoProvider)
            ->watchSpacesWithCounts()
            .map([](const std::vector<SpaceWithCount>& rows) {
                std::vector<SidebarSpace> spaces;
                spaces.reserve(rows.size());
                for (const auto& row : rows)
                    spaces.push_back({row.id, row.name, row.color, int(row.projectCount)});
                return spaces;
            });
    }};

} // namespace orvel
