#pragma once

#include "app/core/database/database_provider.h"
#include "tests/support/database_fixture.h"

namespace orvel::test {

// A provider container over a fresh database in a temporary folder, for tests of what reads and writes
// the settings row.
struct SettingsStore {
    SettingsStore() = default;
    // With further overrides, for models that reach past the settings row (the host, say).
    explicit SettingsStore(std::vector<Override> more) : container(withDirectory(std::move(more))) {}

    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{withDirectory({})};

    SettingsDao& dao() { return *container.read(settingsDaoProvider); }
    // The stored row (the defaults while none is stored).
    Setting row() { return await(dao().watchSettings().first()); }

private:
    std::vector<Override> withDirectory(std::vector<Override> more) const {
        more.push_back(appDataDirectoryProvider.overrideWithValue(dir.path()));
        return more;
    }
};

} // namespace orvel::test
