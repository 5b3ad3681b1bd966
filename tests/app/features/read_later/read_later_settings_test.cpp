#include "app/features/read_later/read_later_settings.h"
#include "tests/support/settings_writes.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(ReadLaterSettings, TheAutomationHintWritesItsOwnColumnOnly) {
    test::expectOwnColumnWrites({
        {"read-later hint", [](SettingsDao& d) { return setReadLaterAutomationHintShown(d); },
         [](Setting& s) { s.readLaterAutomationHintShown = true; }},
    });
}
