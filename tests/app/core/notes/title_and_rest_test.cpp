#include "app/core/notes/title_and_rest.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(TitleAndRest, TitleIsTheFirstLineWithTextAndTheRestIsWhatFollows) {
    const struct {
        const char* name;
        QString text;
        QString title;
        QString rest;
    } cases[] = {
        {"blank lines first", QStringLiteral("\n  \n  Buy milk  \n 2 litres "), QStringLiteral("Buy milk"),
         QStringLiteral("2 litres")},
        {"one line", QStringLiteral("Call Ana"), QStringLiteral("Call Ana"), QString()},
        {"inner lines kept", QStringLiteral("Plan\n\na\n\nb\n\n"), QStringLiteral("Plan"),
         QStringLiteral("a\n\nb")},
        {"only blanks", QStringLiteral(" \n\t\n"), QString(), QString()},
        {"empty", QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        const auto [title, rest] = splitTitleAndRest(c.text);
        EXPECT_EQ(title, c.title) << c.name;
        EXPECT_EQ(rest, c.rest) << c.name;
    }
}
