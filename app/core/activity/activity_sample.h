#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <optional>

namespace orvel {

// What was in front of the user at one minute: the application, and when known the git repository and
// branch of what it had open and the domain of the browser tab. Nothing more is kept: no window titles,
// file names or page addresses.
struct ActivitySample {
    QDateTime at; // local time
    QString app;
    QString bundleId;
    std::optional<QString> owner;
    std::optional<QString> repo;
    std::optional<QString> branch;
    std::optional<QString> domain;

    bool operator==(const ActivitySample&) const = default;
};

size_t qHash(const ActivitySample& sample, size_t seed = 0);

// The sample as one line of the day log, ended by "\n": "at" in UTC with milliseconds and "Z", "app",
// "bundleId", then the optional keys in that order, each left out when it has no value.
QByteArray activityLogLine(const ActivitySample& sample);

// The sample of one log line (without its line end), or none when the line is not a JSON object whose
// "at" is a date-time and whose "app" and "bundleId" are texts, or when an optional key holds anything but
// text.
std::optional<ActivitySample> parseActivityLogLine(QByteArrayView line);

// The domain of a browser address: its host in lower case without a leading "www.", or none for no
// address, text that is not a URL, a scheme other than http and https, or an empty host.
std::optional<QString> activityDomain(const std::optional<QString>& url);

} // namespace orvel
