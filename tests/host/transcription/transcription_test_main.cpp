// Runs the transcription tests inside a Qt application named as Orvel is, so the recordings folder lies
// where Orvel keeps it, under each test's own data folder.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Halvenor"));
    return RUN_ALL_TESTS();
}
