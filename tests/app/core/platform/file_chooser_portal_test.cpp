// The file chooser over the desktop's portal, with a stand-in portal on a session bus of the test's own:
// what a call asks for, the answer it takes from the request's Response, and the app's own dialog when no
// portal answers.
#include "app/core/platform/file_chooser.h"
#include "app/core/platform/file_chooser_portal.h"
#include "tests/support/app_intents.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/test_support.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Answers OpenFile and SaveFile the way the portal does: the request's path at once, then Response on it.
class FakeFileChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)
public:
    explicit FakeFileChooser(QDBusConnection bus) : bus_(std::move(bus)) {}
    uint version() const { return version_; }

    uint version_ = 4;
    uint code = 0;
    QString chosen;
    QString method;
    QString title;
    QVariantMap options;

public slots:
    QDBusObjectPath OpenFile(const QString&, const QString& callTitle, const QVariantMap& callOptions,
                             const QDBusMessage& message) {
        return answer(QStringLiteral("OpenFile"), callTitle, callOptions, message);
    }
    QDBusObjectPath SaveFile(const QString&, const QString& callTitle, const QVariantMap& callOptions,
                             const QDBusMessage& message) {
        return answer(QStringLiteral("SaveFile"), callTitle, callOptions, message);
    }

private:
    QDBusObjectPath answer(const QString& called, const QString& callTitle, const QVariantMap& callOptions,
                           const QDBusMessage& message) {
        method = called;
        title = callTitle;
        options = callOptions;
        const QString handle = FileChooserPortal::requestPath(
            message.service(), callOptions.value(QStringLiteral("handle_token")).toString());
        QTimer::singleShot(0, this, [this, handle] {
            QDBusMessage response = QDBusMessage::createSignal(
                handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            QVariantMap results;
            if (code == 0)
                results.insert(QStringLiteral("uris"), QStringList{QUrl::fromLocalFile(chosen).toString()});
            response << code << results;
            bus_.send(response);
        });
        return QDBusObjectPath(handle);
    }

    QDBusConnection bus_;
};

class FileChooserPortalBus : public ::testing::Test {
protected:
    test::PrivateSessionBus bus_;
    QTemporaryDir home_;
    std::unique_ptr<FakeFileChooser> portal_;
    std::shared_ptr<RootNavigator> navigator_ = test::navigatorWithAppIntents();
    std::shared_ptr<FileChooserFolders> folders_ = std::make_shared<FileChooserFolders>(home_.path());

    void SetUp() override {
        if (!bus_.start()) GTEST_SKIP() << "no dbus-daemon here";
        QDBusConnection side = bus_.connect(QStringLiteral("orvel-test-portal"));
        ASSERT_TRUE(side.isConnected());
        portal_ = std::make_unique<FakeFileChooser>(side);
        ASSERT_TRUE(side.registerService(QString::fromLatin1(FileChooserPortal::service)));
        ASSERT_TRUE(
            side.registerObject(QString::fromLatin1(FileChooserPortal::path), portal_.get(),
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    }

    std::shared_ptr<FileChooserPortal> appPortal() {
        return std::make_shared<FileChooserPortal>(bus_.connect(QStringLiteral("orvel-test-app")));
    }
    std::optional<QString> choose(std::shared_ptr<FileChooserPortal> portal, FileChooserRequest request) {
        return test::await(chooseFile(navigator_, std::move(portal), folders_, std::move(request)));
    }
};

FileChooserRequest markdownSave() {
    FileChooserRequest request;
    request.mode = FileChooserMode::save;
    request.title = QStringLiteral("Export as Markdown");
    request.suggestedName = QStringLiteral("launch-plan.md");
    request.nameFilters = {QStringLiteral("Markdown (*.md *.markdown)")};
    request.defaultSuffix = QStringLiteral("md");
    return request;
}

} // namespace

TEST_F(FileChooserPortalBus, ASaveAsksThePortalWithItsNameFilterAndFolderAndTakesItsAnswer) {
    portal_->chosen = home_.filePath(QStringLiteral("Exports/launch-plan.md"));
    EXPECT_EQ(choose(appPortal(), markdownSave()), portal_->chosen);
    EXPECT_EQ(navigator_->count(), 0) << "the app's own dialog stays closed";
    EXPECT_EQ(portal_->method, "SaveFile");
    EXPECT_EQ(portal_->title, "Export as Markdown");
    EXPECT_EQ(portal_->options.value("current_name").toString(), "launch-plan.md");
    EXPECT_EQ(portal_->options.value("accept_label").toString(), "Save");
    EXPECT_EQ(portal_->options.value("current_folder").toByteArray(), home_.path().toUtf8() + '\0');
    const auto filters = portal_->options.value("filters").value<QDBusArgument>();
    EXPECT_EQ(filters.currentSignature(), "a(sa(us))");
    EXPECT_EQ(folders_->startFolder(), home_.path()) << "a folder that is not there is not remembered";

    portal_->code = 1;
    EXPECT_EQ(choose(appPortal(), markdownSave()), std::nullopt) << "cancelled in the portal";
    EXPECT_EQ(navigator_->count(), 0);
}

TEST_F(FileChooserPortalBus, AFolderAsksForADirectoryAndAnOldPortalLeavesItToTheAppsDialog) {
    FileChooserRequest folder;
    folder.mode = FileChooserMode::folder;
    portal_->chosen = home_.path();
    EXPECT_EQ(choose(appPortal(), folder), home_.path());
    EXPECT_EQ(portal_->method, "OpenFile");
    EXPECT_TRUE(portal_->options.value("directory").toBool());

    // Version 2 has no folders: the app's dialog opens instead, and its answer is taken.
    portal_->version_ = 2;
    std::optional<std::optional<QString>> chosen;
    auto run = [](std::shared_ptr<RootNavigator> navigator, std::shared_ptr<FileChooserPortal> portal,
                  std::shared_ptr<FileChooserFolders> folders, FileChooserRequest request,
                  std::optional<std::optional<QString>>& into) -> QCoro::Task<void> {
        into = co_await chooseFile(navigator, portal, folders, request);
    };
    auto task = run(navigator_, appPortal(), folders_, folder, chosen);
    ASSERT_TRUE(test::waitUntil([&] { return navigator_->count() == 1; }));
    EXPECT_EQ(navigator_->openDialogs(), QStringList{"FileChooserDialog"});
    navigator_->close(navigator_->idOf(QStringLiteral("FileChooserDialog")), home_.path());
    ASSERT_TRUE(test::waitUntil([&] { return chosen.has_value(); }));
    EXPECT_EQ(*chosen, home_.path());
}

TEST_F(FileChooserPortalBus, NoPortalOnTheBusOpensTheAppsDialog) {
    QDBusConnection side = bus_.connect(QStringLiteral("orvel-test-portal"));
    side.unregisterObject(QString::fromLatin1(FileChooserPortal::path));
    side.unregisterService(QString::fromLatin1(FileChooserPortal::service));
    auto portal = appPortal();
    EXPECT_FALSE(test::await(portal->available()));
    EXPECT_FALSE(test::await(std::make_shared<FileChooserPortal>()->available())) << "nor without a bus";
}

#include "file_chooser_portal_test.moc"
