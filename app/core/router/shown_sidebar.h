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

// Whether the shell shows its phone form (a bottom bar instead of the sidebar). Screens with a layout of
// their own for it follow this; only the shell writes it.
class ShownPhoneForm : public Notifier<bool> {
public:
    bool build() override { return false; }
    void set(bool phone) { setState(phone); }
};

inline const NotifierProvider<ShownPhoneForm> shownPhoneFormProvider{"shownPhoneFormProvider"};

} // namespace orvel
