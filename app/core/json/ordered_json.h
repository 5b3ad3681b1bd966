#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <concepts>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace orvel {

// A JSON value whose objects keep their members in the order they were added. Agents read the agent
// server's answers in the order the tools define them, and QJsonObject sorts its keys, so answers are
// built with this and written out by toJson(). Copies are cheap: arrays and objects are shared and never
// change once built.
//
//   OrderedJson::object({{"id", task.id}, {"title", task.title}, {"done", false}})
class OrderedJson {
public:
    using Member = std::pair<QString, OrderedJson>;
    using Array = std::vector<OrderedJson>;
    using Object = std::vector<Member>;

    OrderedJson() = default; // null
    OrderedJson(std::nullptr_t) {}
    OrderedJson(bool value) : value_(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) OrderedJson(T value) : value_(qint64(value)) {}
    OrderedJson(double value) : value_(value) {}
    OrderedJson(QString value) : value_(std::move(value)) {}
    OrderedJson(const char* utf8) : value_(QString::fromUtf8(utf8)) {}
    // Converts a parsed value; its objects keep QJsonObject's (sorted) order. Integers stay integers.
    explicit OrderedJson(const QJsonValue& value);

    static OrderedJson array(Array items);
    static OrderedJson object(Object members);
    static OrderedJson object(std::initializer_list<Member> members) { return object(Object(members)); }
    // The same value with its JSON text written once, now: for a value that is served again and again,
    // whose writing then costs a copy. It reads and compares as the value itself.
    static OrderedJson written(OrderedJson value);
    // A JSON string holding the value's JSON text: OrderedJson(QString::fromUtf8(value.toJson())), made
    // without writing the text again when the value was written().
    static OrderedJson jsonText(const OrderedJson& value);

    bool isNull() const;
    bool isObject() const;
    bool isArray() const;
    // The members of an object, in order; empty for any other value.
    const Object& members() const;
    // The items of an array; empty for any other value.
    const Array& items() const;
    // The value of an object's member, or null when there is none.
    OrderedJson value(const QString& key) const;

    // The compact UTF-8 JSON text: no spaces, members in their order. Numbers that are not finite are
    // written as null, as QJsonDocument does.
    QByteArray toJson() const;
    void appendJson(QByteArray& out) const;
    // The same text in pieces, one after another: the text of a written value of some size is a piece of
    // its own, shared with that value instead of copied, so an answer wrapped around a kept one is sent
    // without writing the kept one out again.
    QList<QByteArray> toJsonPieces() const;
    // The same value as Qt's JSON types (member order is lost).
    QJsonValue toJsonValue() const;

    // Equal values with members in the same order.
    bool operator==(const OrderedJson& other) const;

private:
    // A value with its JSON text written once, or the JSON string of such a text.
    struct Written;
    using ArrayPtr = std::shared_ptr<const Array>;
    using ObjectPtr = std::shared_ptr<const Object>;
    using WrittenPtr = std::shared_ptr<const Written>;
    // The value itself, seen through a written one.
    const OrderedJson& plain() const;
    // About the length of the JSON text, for the buffer it is written to; written texts from `shared`
    // bytes on count nothing (they become pieces of their own).
    qsizetype estimatedSize(qsizetype shared = std::numeric_limits<qsizetype>::max()) const;
    struct Out;
    void write(Out& out) const;
    std::variant<std::monostate, bool, qint64, double, QString, ArrayPtr, ObjectPtr, WrittenPtr> value_;
};

} // namespace orvel
