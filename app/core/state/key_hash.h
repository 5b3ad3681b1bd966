#pragma once

#include <QHashFunctions>
#include <cstddef>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace orvel {

// The hash of a family key. Works out of the box for Qt value types (QString, QDate, QDateTime, ...),
// integers, enums, and std::optional, std::pair and std::tuple of those. A key struct of your own needs ==
// and either a qHash overload or a std::hash specialisation, e.g. one line:
//
//   friend size_t qHash(const DateRange& r, size_t seed = 0) { return qHashMulti(seed, r.start, r.end); }
template <typename Key> std::size_t keyHash(const Key& key, std::size_t seed = 0);

namespace detail {
template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T> struct IsTupleLike : std::false_type {};
template <typename A, typename B> struct IsTupleLike<std::pair<A, B>> : std::true_type {};
template <typename... Ts> struct IsTupleLike<std::tuple<Ts...>> : std::true_type {};

inline std::size_t combineHash(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Qt's overloads live in the global namespace; a qHash of our own namespace must not hide them.
using ::qHash;
template <typename Key>
concept QtHashable = requires(const Key& key, std::size_t seed) {
    { qHash(key, seed) } -> std::convertible_to<std::size_t>;
};
template <typename Key>
concept StdHashable = requires(const Key& key) {
    { std::hash<Key>{}(key) } -> std::convertible_to<std::size_t>;
};

template <typename Key> std::size_t hashOne(const Key& key, std::size_t seed) {
    if constexpr (IsOptional<Key>::value) {
        return key ? combineHash(seed, keyHash(*key, 1)) : combineHash(seed, 0);
    } else if constexpr (IsTupleLike<Key>::value) {
        std::size_t h = seed;
        std::apply([&h](const auto&... part) { ((h = combineHash(h, keyHash(part))), ...); }, key);
        return h;
    } else if constexpr (std::is_enum_v<Key>) {
        return combineHash(seed, std::hash<std::underlying_type_t<Key>>{}(std::underlying_type_t<Key>(key)));
    } else if constexpr (QtHashable<Key>) {
        return qHash(key, seed);
    } else {
        static_assert(StdHashable<Key>, "A family key needs qHash or std::hash (see keyHash)");
        return combineHash(seed, std::hash<Key>{}(key));
    }
}
} // namespace detail

template <typename Key> std::size_t keyHash(const Key& key, std::size_t seed) {
    return detail::hashOne(key, seed);
}

} // namespace orvel
