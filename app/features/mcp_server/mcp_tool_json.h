#pragma once

#include "app/core/context_pack/context_pack.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/tables/articles.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/json/ordered_json.h"

#include <optional>

// The shapes the agent server answers with. Keys always appear, in this order, with null for no value.

namespace orvel::mcp {

OrderedJson optionalJson(const std::optional<QString>& text);
OrderedJson optionalDay(const std::optional<QDateTime>& day);
OrderedJson optionalInstant(const std::optional<QDateTime>& instant);

OrderedJson::Object taskJson(const Task& task, const std::optional<Project>& project);
OrderedJson::Object noteSummary(const Note& note);
OrderedJson noteRef(const Note& note);
OrderedJson articleJson(const Article& article);
OrderedJson meetingJson(const MeetingWithProject& row);
OrderedJson contextPackJson(const ContextPack& pack);

} // namespace orvel::mcp
