#pragma once

#include "app/core/state/provider.h"

// Whether the main window's navigation sidebar is shown collapsed to its icon rail right now: the user's
// choice when there is one, otherwise the shell's automatic rule for the window's width and location.
// Screens that size themselves to the space beside the sidebar read this rather than the stored choice,
// which says nothing while the automatic rule applies. Only the shell writes it.

namespace orvel {

class ShownSidebar : public Notifier<bool> {
public:
    bool build() override { return false; }
    void set(bool collapsed) { setState(collapsed); }
};

inline const NotifierProvider<ShownSidebar> shownSidebarCollapsedProvider{"shownSidebarCollapsedProvider"};

} // namespace orvel
