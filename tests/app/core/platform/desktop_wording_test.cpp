#include "app/core/platform/desktop_wording.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(DesktopWording, NamesTheComputerInsteadOfTheMac) {
    const struct {
        const char* text;
        const char* local;
    } cases[] = {
        {"Away from your Mac", "Away from your computer"},
        {"When the Mac goes idle, locks, or sleeps", "When the computer goes idle, locks, or sleeps"},
        {"The Mac slept; this Mac woke", "The computer slept; this computer woke"},
        {"Allow it in System Settings", "Allow it in system settings"},
        {"Shows in the menu bar", "Shows in the panel"},
        // Words that merely contain the name stay as they are.
        {"Machine learning on a MacBook", "Machine learning on a MacBook"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopWording(QString::fromUtf8(c.text)), QString::fromUtf8(c.local)) << c.text;
}
