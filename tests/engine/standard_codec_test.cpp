#include "engine/method_codec.h"
#include "engine/standard_codec.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <limits>

using namespace orvel::engine;

namespace {

ChannelValue nested() {
    ChannelMap inner{{ChannelValue("x"), ChannelValue(1.5)}, {ChannelValue(7), ChannelValue(ChannelList{})}};
    return ChannelList{ChannelValue(true), ChannelValue(inner), ChannelValue("é"),
                       ChannelValue(QList<double>{1.0, -2.5}),
                       ChannelValue(ChannelList{ChannelValue(ChannelMap{})})};
}

struct RoundTrip {
    const char* name;
    ChannelValue value;
};

} // namespace

TEST(StandardCodec, RoundTripsEveryKind) {
    const QString longText(70000, QChar(u'ä'));
    QByteArray largeBytes(200000, '\0');
    for (int i = 0; i < largeBytes.size(); ++i)
        largeBytes[i] = char(i * 31);

    const RoundTrip cases[] = {
        {"null", ChannelValue()},
        {"true", ChannelValue(true)},
        {"false", ChannelValue(false)},
        {"int32 zero", ChannelValue(0)},
        {"int32 max", ChannelValue(std::numeric_limits<std::int32_t>::max())},
        {"int32 min", ChannelValue(std::numeric_limits<std::int32_t>::min())},
        {"int64 just above int32", ChannelValue(2147483648LL)},
        {"int64 just below int32", ChannelValue(-2147483649LL)},
        {"int64 max", ChannelValue(std::numeric_limits<long long>::max())},
        {"int64 min", ChannelValue(std::numeric_limits<long long>::min())},
        {"small int64 keeps its width", ChannelValue(5LL)},
        {"negative int32", ChannelValue(-42)},
        {"double", ChannelValue(3.141592653589793)},
        {"negative double", ChannelValue(-1e300)},
        {"tiny double", ChannelValue(std::numeric_limits<double>::denorm_min())},
        {"infinity", ChannelValue(std::numeric_limits<double>::infinity())},
        {"empty string", ChannelValue(QString())},
        {"non-ASCII string", ChannelValue(QStringLiteral("Grüße, 東京 🚀"))},
        {"string of 253 bytes", ChannelValue(QString(253, u'a'))},
        {"string of 254 bytes", ChannelValue(QString(254, u'a'))},
        {"string of 65535 bytes", ChannelValue(QString(65535, u'a'))},
        {"string over 65535 bytes", ChannelValue(longText)},
        {"empty bytes", ChannelValue(QByteArray())},
        {"large bytes", ChannelValue(largeBytes)},
        {"int32 list", ChannelValue(QList<std::int32_t>{1, -2, std::numeric_limits<std::int32_t>::max()})},
        {"int64 list", ChannelValue(QList<std::int64_t>{std::numeric_limits<std::int64_t>::min(), 0})},
        {"float32 list", ChannelValue(QList<float>{0.5f, -1.25f})},
        {"float64 list", ChannelValue(QList<double>{})},
        {"empty list", ChannelValue(ChannelList{})},
        {"empty map", ChannelValue(ChannelMap{})},
        {"nested lists and maps", nested()},
        {"map with mixed keys",
         ChannelValue(ChannelMap{{ChannelValue(), ChannelValue(1)},
                                 {ChannelValue(2.5), ChannelValue("two")},
                                 {ChannelValue("k"), ChannelValue(QByteArray("\0\1", 2))}})},
        // A double after an odd offset exercises the padding.
        {"aligned values inside a list",
         ChannelValue(ChannelList{ChannelValue(true), ChannelValue(0.25), ChannelValue("ab"),
                                  ChannelValue(QList<std::int64_t>{9}), ChannelValue(QList<float>{1.f})})},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = StandardCodec::encode(c.value);
        ChannelValue decoded;
        ASSERT_NO_THROW(decoded = StandardCodec::decode(bytes)) << c.name;
        EXPECT_EQ(decoded, c.value) << c.name;
        EXPECT_EQ(decoded.kind(), c.value.kind()) << c.name;
    }
}

TEST(StandardCodec, SizesUseTheShortestPrefix) {
    EXPECT_EQ(StandardCodec::encode(QString(253, u'a')).size(), 1 + 1 + 253);
    EXPECT_EQ(StandardCodec::encode(QString(254, u'a')).size(), 1 + 3 + 254);
    EXPECT_EQ(StandardCodec::encode(QString(65536, u'a')).size(), 1 + 5 + 65536);
}

TEST(StandardCodec, IntegerHelperPicksTheNarrowestKind) {
    EXPECT_EQ(ChannelValue::integer(7).kind(), ChannelValue::Kind::Int32);
    EXPECT_EQ(ChannelValue::integer(1LL << 40).kind(), ChannelValue::Kind::Int64);
}

TEST(StandardCodec, RejectsEveryTruncation) {
    const QByteArray full =
        StandardCodec::encode(ChannelList{nested(), ChannelValue(123456789012LL), ChannelValue("text")});
    for (qsizetype cut = 0; cut < full.size(); ++cut)
        EXPECT_THROW(StandardCodec::decode(full.left(cut)), CodecError) << "cut at " << cut;
}

TEST(StandardCodec, RejectsMalformedMessages) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray deep(100000, char(12));
    for (qsizetype i = 1; i < deep.size(); i += 2)
        deep[i] = 1;
    const Case cases[] = {
        {"unknown type", QByteArray("\x05", 1)},
        {"unknown high type", QByteArray("\xff", 1)},
        {"trailing bytes", QByteArray("\x00\x00", 2)},
        {"list claims four billion items", QByteArray("\x0c\xff\xff\xff\xff\xff", 6)},
        {"map claims more than it holds", QByteArray("\x0d\x05\x00\x00", 4)},
        {"string longer than the message", QByteArray("\x07\x10"
                                                      "abc",
                                                      5)},
        {"int64 list longer than the message", QByteArray("\x0a\xfe\xff\xff", 4)},
        {"deeply nested lists", deep},
    };
    for (const auto& c : cases)
        EXPECT_THROW(StandardCodec::decode(c.bytes), CodecError) << c.name;
}

TEST(StandardCodec, GarbageNeverCrashes) {
    QRandomGenerator random(20261214);
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes(random.bounded(1, 64), '\0');
        for (auto& b : bytes)
            b = char(random.bounded(256));
        // A few types dominate real traffic; bias towards them so decoding goes deep.
        bytes[0] = char(random.bounded(15));
        try {
            StandardCodec::decode(bytes);
        } catch (const CodecError&) {
        }
    }
}

TEST(ChannelValue, AccessorsCheckTheKind) {
    const ChannelValue text("hi");
    EXPECT_THROW(text.toBool(), ChannelTypeError);
    EXPECT_THROW(text.toInt(), ChannelTypeError);
    EXPECT_THROW(text.toMap(), ChannelTypeError);
    EXPECT_THROW(ChannelValue(1.5).toInt(), ChannelTypeError);
    EXPECT_EQ(ChannelValue(3).toDouble(), 3.0);
    EXPECT_EQ(ChannelValue(5000000000LL).toDouble(), 5e9);

    const ChannelValue map = mapOf({{"present", 1}, {"nothing", nullptr}});
    ASSERT_NE(map.find(u"present"), nullptr);
    EXPECT_EQ(map.find(u"missing"), nullptr);
    EXPECT_TRUE(map.contains(u"nothing"));
    EXPECT_TRUE(map.value(u"missing").isNull());
    EXPECT_THROW(text.find(u"x"), ChannelTypeError);
}

TEST(StandardMethodCodec, RoundTripsCallsAndEnvelopes) {
    const MethodCall call{QStringLiteral("getPresence"), mapOf({{"idleSeconds", 12.5}})};
    const MethodCall decoded =
        StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call));
    EXPECT_EQ(decoded.method, call.method);
    EXPECT_EQ(decoded.arguments, call.arguments);

    auto success =
        StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeSuccessEnvelope(ChannelValue()));
    ASSERT_TRUE(std::holds_alternative<ChannelValue>(success));
    EXPECT_TRUE(std::get<ChannelValue>(success).isNull());

    auto error = StandardMethodCodec::decodeEnvelope(
        StandardMethodCodec::encodeErrorEnvelope("denied", "Not allowed", mapOf({{"why", "policy"}})));
    ASSERT_TRUE(std::holds_alternative<MethodError>(error));
    EXPECT_EQ(
        std::get<MethodError>(error),
        (MethodError{QStringLiteral("denied"), QStringLiteral("Not allowed"), mapOf({{"why", "policy"}})}));

    auto bare = StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeErrorEnvelope("x"));
    EXPECT_TRUE(std::get<MethodError>(bare).message.isEmpty());
}

TEST(StandardMethodCodec, RejectsMalformedEnvelopes) {
    EXPECT_THROW(StandardMethodCodec::decodeEnvelope(QByteArray()), CodecError);
    EXPECT_THROW(StandardMethodCodec::decodeEnvelope(QByteArray("\x02\x00", 2)), CodecError);
    EXPECT_THROW(StandardMethodCodec::decodeEnvelope(QByteArray("\x01\x03\x01\x00\x00\x00\x00\x00", 8)),
                 CodecError);
    EXPECT_THROW(StandardMethodCodec::decodeMethodCall(StandardCodec::encode(5)), CodecError);
}
