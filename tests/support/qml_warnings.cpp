#include "tests/support/qml_warnings.h"

#include <QMutex>
#include <QtGlobal>

namespace orvel::test {

namespace {
QMutex mutex;
QStringList collected;
QtMessageHandler previous = nullptr;
int depth = 0;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        QMutexLocker lock(&mutex);
        collected << message;
    }
    if (previous) previous(type, context, message);
}
} // namespace

QmlWarnings::QmlWarnings() {
    QMutexLocker lock(&mutex);
    if (depth++ == 0) {
        collected.clear();
        previous = qInstallMessageHandler(collect);
    }
}

QmlWarnings::~QmlWarnings() {
    QMutexLocker lock(&mutex);
    if (--depth == 0) qInstallMessageHandler(previous);
}

QStringList QmlWarnings::messages() const {
    QMutexLocker lock(&mutex);
    return collected;
}

} // namespace orvel::test
