#include "app/features/join_overlay/join_overlay_settings.h"
#include "tests/support/settings_writes.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(JoinOverlaySettings, LeadMinutesAreCheckedAndEachSwitchWritesItsOwnColumn) {
    test::expectSettingsRangeChecks({
        {"lead 60", [](SettingsDao& d) { return setJoinOverlayLeadMinutes(d, 60); }, nullptr, nullptr,
         nullptr},
        {"lead 61", [](SettingsDao& d) { return setJoinOverlayLeadMinutes(d, 61); }, "minutes",
         "Must be 0 through 60", "61"},
        {"lead -1", [](SettingsDao& d) { return setJoinOverlayLeadMinutes(d, -1); }, "minutes",
         "Must be 0 through 60", "-1"},
    });
    test::expectOwnColumnWrites({
        {"lead", [](SettingsDao& d) { return setJoinOverlayLeadMinutes(d, 5); },
         [](Setting& s) { s.joinOverlayLeadMinutes = 5; }},
        {"full screen", [](SettingsDao& d) { return setFullScreenJoinOverlayEnabled(d, false); },
         [](Setting& s) { s.fullScreenJoinOverlayEnabled = false; }},
        {"suppress", [](SettingsDao& d) { return setSuppressJoinOverlayWhenNotAttending(d, true); },
         [](Setting& s) { s.suppressJoinOverlayWhenNotAttending = true; }},
    });
}
