#include "app/core/platform/companion_snapshot.h"

namespace orvel {

using engine::ChannelMap;
using engine::ChannelValue;

namespace {
void put(ChannelMap& map, const char* key, ChannelValue value) {
    map.emplace_back(ChannelValue(key), std::move(value));
}
ChannelValue millis(const QDateTime& instant) {
    return ChannelValue::integer(instant.toMSecsSinceEpoch());
}
} // namespace

ChannelValue CompanionSnapshot::toNative() const {
    ChannelMap map;
    if (timer) {
        ChannelMap entry;
        put(entry, "taskId", timer->taskId);
        put(entry, "title", timer->title);
        put(entry, "startedAt", millis(timer->startedAt));
        put(map, "timer", std::move(entry));
    }
    if (workDay) {
        ChannelMap entry;
        put(entry, "startedAt", millis(workDay->startedAt));
        if (workDay->endedAt) put(entry, "endedAt", millis(*workDay->endedAt));
        put(entry, "carriedOver", workDay->carriedOver);
        put(map, "workDay", std::move(entry));
    }
    if (nextMeeting) {
        ChannelMap entry;
        put(entry, "key", nextMeeting->key);
        put(entry, "title", nextMeeting->title);
        put(entry, "startLabel", nextMeeting->startLabel);
        put(entry, "start", millis(nextMeeting->start));
        put(entry, "end", millis(nextMeeting->end));
        if (nextMeeting->link) put(entry, "link", *nextMeeting->link);
        put(map, "nextMeeting", std::move(entry));
    }
    put(map, "tasks", protocol::companion::encodeTasks(tasks));
    return map;
}

} // namespace orvel
