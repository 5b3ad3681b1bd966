#pragma once

#include "app/core/database/database_provider.h"
#include "tests/support/database_fixture.h"

namespace orvel::test {

// A provider container over a fresh database in a temporary folder, for tests of what reads and writes
// the settings row.
struct SettingsStore {
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path())}};

    SettingsDao& dao() { return *container.read(settingsDaoProvider); }
    // The stored row (the defaults while none is stored).
    Setting row() { return await(dao().watchSettings().first()); }
};

} // namespace orvel::test
