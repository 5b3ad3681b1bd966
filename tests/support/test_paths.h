#pragma once

#include <QCoreApplication>
#include <QString>

// Where the tests find their files. Neither path is compiled into the test files themselves: a compile
// command naming the checkout's folder would keep another checkout from reusing their cached objects.
namespace orvel::test {

// The tests' source folder (tests/ of this checkout).
QString testsSourceDir();

// A file the build puts beside the test executables (bin/), by its file name.
inline QString builtFile(const QString& name) {
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

} // namespace orvel::test
