#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"

namespace orvel::report_support {

// Report providers live while a screen watches them.
inline constexpr auto autoDispose = Lifetime::autoDispose;

// The list as it last was; empty while it has never loaded.
template <typename T> T lastOrEmpty(const AsyncValue<T>& value) {
    return value.valueOr(T{});
}

} // namespace orvel::report_support
