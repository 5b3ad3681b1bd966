#include "tests/app/shell/fixture_feature/fixture_feature.h"

namespace orvel::test {

QStringList& fixtureFeatureLog() {
    static QStringList log;
    return log;
}

FeatureDescriptor fixtureFeature() {
    const QString module = QStringLiteral("Orvel.FixtureFeature");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("fixture");
    descriptor.routes = {
        pageRoute(QStringLiteral("/fixture"), module, QStringLiteral("FixtureScreen"),
                  QStringLiteral("Fixture")),
    };
    descriptor.settingsPane = SettingsPane{QStringLiteral("fixture"),
                                           QStringLiteral("Fixture"),
                                           QStringLiteral("A pane of the test feature"),
                                           QStringLiteral("general"),
                                           QColor::fromRgba(0xFF2D7DA0),
                                           QStringLiteral("Planner"),
                                           {QStringLiteral("fixture")},
                                           1000,
                                           {module, QStringLiteral("FixtureSettingsPane")},
                                           nullptr};
    descriptor.slotPieces = {
        {QStringLiteral("today.cards"), {module, QStringLiteral("FixtureTodayCard")}, 30},
    };
    descriptor.hotKeys = {
        {QStringLiteral("fixtureHotKey"), QStringLiteral("Ctrl+Alt+F"),
         [](ProviderContainer&) { fixtureFeatureLog() << QStringLiteral("hot key"); }},
    };
    descriptor.beforeDatabase = {
        {QStringLiteral("fixtureBeforeDatabase"),
         [](ProviderContainer&) -> QCoro::Task<void> {
             fixtureFeatureLog() << QStringLiteral("before database");
             co_return;
         }},
    };
    descriptor.services = {
        {QStringLiteral("fixtureService"), StartPhase::services,
         [](ProviderContainer&) {
             fixtureFeatureLog() << QStringLiteral("service started");
             return Subscription();
         }},
    };
    return descriptor;
}

} // namespace orvel::test
