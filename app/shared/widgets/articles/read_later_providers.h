#pragma once

#include "app/core/database/database_provider.h"
#include "app/core/state/provider.h"
#include "app/core/time/current_time.h"

#include <vector>

namespace orvel {

// Unread articles scheduled for the current day, oldest saved first; live, and moving on at midnight.
inline const StreamProvider<std::vector<Article>> todayArticlesProvider{
    "todayArticlesProvider",
    [](Ref& ref) { return ref.watch(articlesDaoProvider)->watchToday(ref.watch(currentDayProvider)); },
    Lifetime::autoDispose};

// Unread articles with no day or a past one, oldest saved first; live.
inline const StreamProvider<std::vector<Article>> queuedArticlesProvider{
    "queuedArticlesProvider",
    [](Ref& ref) { return ref.watch(articlesDaoProvider)->watchQueue(ref.watch(currentDayProvider)); },
    Lifetime::autoDispose};

// Read articles, most recently read first; live.
inline const StreamProvider<std::vector<Article>> readArticlesProvider{
    "readArticlesProvider", [](Ref& ref) { return ref.watch(articlesDaoProvider)->watchRead(); },
    Lifetime::autoDispose};

} // namespace orvel
