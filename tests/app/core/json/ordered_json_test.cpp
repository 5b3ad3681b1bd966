#include "app/core/json/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// A value written once reads, writes and compares as the value itself, inside another value too, and its
// JSON text as a string is what writing it and quoting the text gives.
TEST(OrderedJson, AWrittenValueAndItsTextAreTheValueAndItsQuotedText) {
    const OrderedJson value = OrderedJson::object({
        {"title", QStringLiteral("Say \"hi\"\\ é ✓\n")},
        {"items", OrderedJson::array({1, 2.5, true, nullptr})},
        {"nested", OrderedJson::object({{"z", 1}, {"a", QStringLiteral("\x01")}})},
    });
    const OrderedJson written = OrderedJson::written(value);
    EXPECT_EQ(written.toJson(), value.toJson());
    EXPECT_EQ(written, value);
    EXPECT_EQ(value, written);
    EXPECT_TRUE(written.isObject());
    EXPECT_FALSE(written.isNull());
    EXPECT_EQ(written.members().size(), 3u);
    EXPECT_EQ(written.value(QStringLiteral("items")), value.value(QStringLiteral("items")));
    EXPECT_EQ(written.toJsonValue(), value.toJsonValue());
    EXPECT_EQ(OrderedJson::written(written).toJson(), value.toJson()) << "writing twice changes nothing";

    const OrderedJson plainText(QString::fromUtf8(value.toJson()));
    for (const OrderedJson& text : {OrderedJson::jsonText(value), OrderedJson::jsonText(written)}) {
        EXPECT_EQ(text.toJson(), plainText.toJson());
        EXPECT_EQ(text, plainText);
        EXPECT_EQ(text.toJsonValue(), plainText.toJsonValue());
    }

    const auto wrapped = [](const OrderedJson& result) {
        return OrderedJson::object({{"text", OrderedJson::jsonText(result)}, {"structured", result}})
            .toJson();
    };
    EXPECT_EQ(wrapped(written), wrapped(value));
    EXPECT_EQ(QJsonDocument::fromJson(wrapped(written)).object()["text"].toString().toUtf8(), value.toJson());
}

// An answer wrapped around a kept one is written in pieces whose text is the whole's, with the kept
// value's text and its quoted text shared as they are; small written values are copied into the text.
TEST(OrderedJson, WritesInPiecesThatShareTheTextOfLargeWrittenValues) {
    OrderedJson::Array rows;
    for (int i = 0; i < 400; ++i)
        rows.push_back(OrderedJson::object({{"id", i}, {"title", QStringLiteral("Task \"%1\" é").arg(i)}}));
    const OrderedJson kept = OrderedJson::written(OrderedJson::object({{"tasks", OrderedJson::array(rows)}}));
    const OrderedJson small = OrderedJson::written(OrderedJson::object({{"ok", true}}));
    const OrderedJson whole = OrderedJson::object({
        {"content", OrderedJson::array({OrderedJson::object({{"text", OrderedJson::jsonText(kept)}})})},
        {"structured", kept},
        {"small", small},
        {"list", OrderedJson::array({kept, 1, kept})},
    });
    const QList<QByteArray> pieces = whole.toJsonPieces();
    EXPECT_EQ(pieces.join(), whole.toJson());
    const QByteArray keptText = kept.toJson();
    const QByteArray quoted = OrderedJson::jsonText(kept).toJson();
    int shared = 0;
    for (const QByteArray& piece : pieces) {
        EXPECT_FALSE(piece.isEmpty());
        if (piece.constData() == keptText.constData() || piece.constData() == quoted.constData()) ++shared;
    }
    EXPECT_EQ(shared, 4) << "the kept text three times and its quoted text once, none copied";
    EXPECT_EQ(small.toJsonPieces(), QList<QByteArray>{small.toJson()});
    EXPECT_EQ(OrderedJson(nullptr).toJsonPieces(), QList<QByteArray>{"null"});
}
