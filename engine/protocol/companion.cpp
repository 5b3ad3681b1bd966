#include "engine/protocol/companion.h"

#include "engine/protocol/payload.h"

namespace orvel::protocol::companion {

using engine::ChannelValue;

ChannelValue encodeOutcome(const Outcome& outcome) {
    return MapBuilder()
        .put(u"ok", outcome.ok)
        .put(u"message", outcome.message)
        .put(u"needsApp", outcome.needsApp)
        .build();
}

Outcome decodeOutcome(const ChannelValue& answer) {
    return {flagOrFalse(field(answer, u"ok")), textOr(field(answer, u"message")),
            flagOrFalse(field(answer, u"needsApp"))};
}

ChannelValue encodeTask(const TaskRef& task) {
    return MapBuilder()
        .put(u"id", task.id)
        .put(u"title", task.title)
        .putIf(u"projectName", task.projectName)
        .build();
}

TaskRef decodeTask(const ChannelValue& task) {
    return {textOr(field(task, u"id")), textOr(field(task, u"title")),
            optionalText(field(task, u"projectName"))};
}

ChannelValue encodeTasks(const std::vector<TaskRef>& tasks) {
    engine::ChannelList list;
    list.reserve(tasks.size());
    for (const auto& task : tasks)
        list.push_back(encodeTask(task));
    return ChannelValue(std::move(list));
}

std::vector<TaskRef> decodeTasks(const ChannelValue& answer) {
    std::vector<TaskRef> tasks;
    if (answer.isNull()) return tasks;
    for (const auto& task : answer.toList())
        tasks.push_back(decodeTask(task));
    return tasks;
}

ChannelValue encodeTaskQuery(const TaskQuery& query) {
    MapBuilder map;
    if (query.ids) map.put(u"ids", textList(*query.ids));
    map.putIf(u"query", query.query);
    return map.build();
}

TaskQuery decodeTaskQuery(const ChannelValue& arguments) {
    const ChannelValue map = argumentMap(arguments);
    TaskQuery query;
    const ChannelValue ids = map.value(u"ids");
    if (ids.kind() == ChannelValue::Kind::List) query.ids = textListOrEmpty(ids);
    query.query = optionalText(map.value(u"query"));
    return query;
}

} // namespace orvel::protocol::companion
