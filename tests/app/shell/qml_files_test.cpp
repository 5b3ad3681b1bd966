// Every QML file of the App library compiles without warnings, and every file that needs no outside
// properties also loads into a window offscreen without a single warning, on an engine that carries the
// provider container as the app's does.
#include "app/core/router/router.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/shell/app_features.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"
#include "tests/support/timer_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList appQmlFiles() {
    QStringList files;
    QDirIterator it(QStringLiteral(":/qt/qml/Orvel"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

bool needsOutsideProperties(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    static const QRegularExpression required(QStringLiteral("\\brequired\\s+property\\b"));
    return required.match(QString::fromUtf8(file.readAll())).hasMatch();
}

} // namespace

TEST(QmlFiles, EveryFileLoadsWithoutWarnings) {
    const QStringList files = appQmlFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        orvel::test::QmlWarnings warnings;
        {
            QTemporaryDir appData;
            orvel::ProviderContainer container(
                {orvel::appDataDirectoryProvider.overrideWithValue(appData.path()),
                 orvel::routeTableProvider.overrideWithValue(orvel::appRouteTable())});
            QQmlEngine engine;
            orvel::setProviderContainer(engine, &container);
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine, QUrl(QLatin1String("qrc") + path));
            ASSERT_TRUE(component.isReady())
                << path.toStdString() << ": " << component.errorString().toStdString();
            if (!needsOutsideProperties(path)) {
                QQuickWindow window;
                window.resize(1200, 800);
                std::unique_ptr<QObject> object(component.create());
                ASSERT_TRUE(object) << path.toStdString() << ": " << component.errorString().toStdString();
                if (auto* item = qobject_cast<QQuickItem*>(object.get()))
                    item->setParentItem(window.contentItem());
                window.show();
                orvel::test::drainEvents();
            }
            orvel::test::awaitTimerRestored(container);
        }
        EXPECT_TRUE(warnings.messages().isEmpty()) << path.toStdString() << ":\n"
                                                   << warnings.messages().join('\n').toStdString();
    }
}

namespace {

// The source with comments blanked out (offsets kept), strings left as they are.
QString withoutComments(const QString& source) {
    QString out = source;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (c == u'"' || c == u'\'' || c == u'`') {
            for (++i; i < out.size() && out[i] != c; ++i)
                if (out[i] == u'\\') ++i;
        } else if (out.mid(i, 2) == u"//") {
            for (; i < out.size() && out[i] != u'\n'; ++i)
                out[i] = u' ';
        } else if (out.mid(i, 2) == u"/*") {
            for (; i < out.size() && out.mid(i, 2) != u"*/"; ++i)
                if (out[i] != u'\n') out[i] = u' ';
            if (i < out.size()) out[i] = out[i + 1] = u' ';
            ++i;
        }
    }
    return out;
}

// The properties written directly in the object whose body opens at `open`: its nested objects and
// strings inside them blanked, and where the body ends.
std::pair<QString, qsizetype> objectBody(const QString& code, qsizetype open) {
    QString body;
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"' || c == u'\'' || c == u'`') {
            const qsizetype start = i;
            for (++i; i < code.size() && code[i] != c; ++i)
                if (code[i] == u'\\') ++i;
            body += depth == 1 ? code.mid(start, i - start + 1) : QString(i - start + 1, u' ');
        } else if (c == u'{') {
            ++depth;
            body += u' ';
        } else if (c == u'}') {
            if (--depth == 0) return {body, i};
            body += u' ';
        } else {
            body += depth == 1 || c == u'\n' ? c : u' ';
        }
    }
    return {body, code.size()};
}

} // namespace

// A Text or Label shows rich text when its text looks like markup, and rich text loads the images it
// names: a note titled <img src="http://..."> would be fetched as soon as its list showed. So every one
// whose text is not a literal of ours says how it shows it, Text.PlainText unless it renders our markup.
TEST(QmlFiles, TextThatShowsValuesSaysHowToShowThem) {
    static const QRegularExpression textObject(QStringLiteral("(?<![\\w.])(Text|Label)\\s*\\{"));
    static const QRegularExpression textFormat(QStringLiteral("(^|[;\\n])\\s*textFormat\\s*:"));
    static const QRegularExpression textValue(QStringLiteral("(^|[;\\n])\\s*text\\s*:([^;\\n]*)"));
    static const QRegularExpression literal(
        QStringLiteral("^\\s*(\"(?:[^\"\\\\]|\\\\.)*\"|'(?:[^'\\\\]|\\\\.)*')\\s*;?\\s*$"));
    QStringList found;
    QDirIterator it(orvel::test::testsSourceDir() + QStringLiteral("/../app"), {QStringLiteral("*.qml")},
                    QDir::Files, QDirIterator::Subdirectories);
    int checked = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString code = withoutComments(QString::fromUtf8(file.readAll()));
        for (auto match = textObject.globalMatch(code); match.hasNext();) {
            const QRegularExpressionMatch object = match.next();
            const auto [body, end] = objectBody(code, object.capturedEnd() - 1);
            ++checked;
            if (textFormat.match(body).hasMatch()) continue;
            const QRegularExpressionMatch text = textValue.match(body);
            if (text.hasMatch() && literal.match(text.captured(2)).hasMatch()) continue;
            const qsizetype line = code.left(object.capturedStart()).count(u'\n') + 1;
            found << QDir(orvel::test::testsSourceDir() + QStringLiteral("/..")).relativeFilePath(path) +
                         u':' + QString::number(line) + QStringLiteral(": ") + object.captured(1);
        }
    }
    EXPECT_GT(checked, 100) << "the check found the app's QML";
    EXPECT_TRUE(found.isEmpty()) << "Set textFormat: Text.PlainText on:\n" << found.join(u'\n').toStdString();
}
