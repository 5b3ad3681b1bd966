#include "app/core/json/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace orvel;

TEST(OrderedJson, WritesCompactJsonThatQtReadsBack) {
    struct Case {
        const char* name;
        OrderedJson value;
        const char* json;
    };
    const Case cases[] = {
        {"members in insertion order", OrderedJson::object({{"b", 1}, {"a", 2}}), R"({"b":1,"a":2})"},
        {"escapes", OrderedJson(QStringLiteral("tab\t \"q\" back\\slash \x01 é ✓")),
         "\"tab\\t \\\"q\\\" back\\\\slash \\u0001 é ✓\""},
        {"numbers", OrderedJson::array({0, -7, 1.5, 1e21, 0.1, qint64(9007199254740993)}),
         "[0,-7,1.5,1e+21,0.1,9007199254740993]"},
        {"not finite", OrderedJson(std::numeric_limits<double>::infinity()), "null"},
        {"parsed integers stay integers", OrderedJson(QJsonValue(QJsonArray{3, 2.5})), "[3,2.5]"},
        {"nesting",
         OrderedJson::object({{"list", OrderedJson::array({true, nullptr, OrderedJson::object({})})}}),
         R"({"list":[true,null,{}]})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toJson(), QByteArray(c.json)) << c.name;
        QJsonParseError error;
        const QJsonDocument read = QJsonDocument::fromJson('[' + c.value.toJson() + ']', &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << c.name;
        if (c.value.toJsonValue().isDouble() && std::isinf(c.value.toJsonValue().toDouble())) continue;
        EXPECT_EQ(read.array().first(), c.value.toJsonValue()) << c.name;
    }
}
