#include "app/core/ai_assist/project_routing.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(AttendeeDomains, OneLowerCaseDomainPerRealAddress) {
    const struct {
        const char* name;
        std::optional<QString> json;
        QStringList domains;
    } cases[] = {
        {"mixed entries",
         R"(["Ana@Example.COM", {"email": "bo@example.com", "displayName": "Bo"}, "cy@", "@example.org",
             "dee@localhost", {"displayName": "No mail"}, 42])",
         {"example.com"}},
        {"first seen first", R"(["a@b.io", "c@d.io", "e@B.io"])", {"b.io", "d.io"}},
        {"the last at sign counts", R"(["\"odd@name\"@corp.io"])", {"corp.io"}},
        {"null", std::nullopt, {}},
        {"blank", "  ", {}},
        {"malformed", R"(["a@b.io")", {}},
        {"not a list", R"({"email": "a@b.io"})", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attendeeDomainsFromJson(c.json), c.domains) << c.name;
}
