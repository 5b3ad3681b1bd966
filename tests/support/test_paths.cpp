#include "tests/support/test_paths.h"

namespace orvel::test {

QString testsSourceDir() {
    return QStringLiteral(ORVEL_TESTS_SOURCE_DIR);
}

} // namespace orvel::test
