#include "app/core/state/provider.h"
#include "app/core/theme/asset_images.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(AssetImages, ReadsTheBundledPicturesAtTheirSizeOrSmaller) {
    AssetImageProvider provider;
    const struct {
        const char* name;
        QSize requested;
        QSize original;
        QSize read;
    } cases[] = {
        {"avatar.png", {}, {96, 96}, {96, 96}},
        {"avatar.png", {56, 56}, {96, 96}, {56, 56}},
        {"avatar.png", {48, 0}, {96, 96}, {48, 48}},
        // A source size never enlarges a picture, as an Image reading the file would not.
        {"avatar.png", {200, 200}, {96, 96}, {96, 96}},
        {"app-icon.png", {52, 52}, {64, 64}, {52, 52}},
    };
    for (const auto& c : cases) {
        QSize original;
        const QImage image = provider.requestImage(QString::fromLatin1(c.name), &original, c.requested);
        EXPECT_EQ(original, c.original) << c.name;
        EXPECT_EQ(image.size(), c.read)
            << c.name << " at " << c.requested.width() << "x" << c.requested.height();
    }
}

TEST(AssetImages, GivesNothingButTheBundledPictures) {
    AssetImageProvider provider;
    for (const char* name : {"", "missing.png", "../images/avatar.png", "images/avatar.png", "avatar.svg"}) {
        QSize original;
        EXPECT_TRUE(provider.requestImage(QString::fromLatin1(name), &original, {}).isNull()) << name;
    }
}

// Run on its own (the next test starts it in a process of its own): the bundled pictures and a menu show
// without one image-format plugin loading, which the other tests of this binary may well have loaded.
TEST(AssetImages, ProbeShowsThePicturesAndAMenuWithoutImagePlugins) {
    if (!qEnvironmentVariableIsSet("ORVEL_ASSET_IMAGES_PROBE")) GTEST_SKIP() << "run by the next test";
    test::QmlWarnings warnings;
    ProviderContainer container;
    QQmlEngine engine;
    QString error;
    const std::unique_ptr<QQuickWindow> window = test::showQmlWindow(engine, container, R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
Window {
    width: 200; height: 200; visible: true
    Image { objectName: "avatar"; source: Theme.assetImage("avatar.png"); sourceSize: Qt.size(56, 56) }
    AppMenu { AppMenuItem { text: "Rename" } }
}
)",
                                                                     &error);
    ASSERT_TRUE(window) << error.toStdString();
    auto* avatar = window->findChild<QQuickItem*>(QStringLiteral("avatar"));
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->property("status").toInt(), 1) << "the picture is ready";
    EXPECT_EQ(avatar->property("implicitWidth").toReal(), 56);
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/imageformats/"));
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
}

TEST(AssetImages, PicturesAndMenusLoadNoImagePlugin) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVEL_ASSET_IMAGES_PROBE"), QStringLiteral("1"));
    // The whole probe, not one shard of it.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=AssetImages.ProbeShowsThePicturesAndAMenuWithoutImagePlugins")});
    ASSERT_TRUE(probe.waitForFinished(120000));
    const QByteArray output = probe.readAll();
    EXPECT_EQ(probe.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

} // namespace
