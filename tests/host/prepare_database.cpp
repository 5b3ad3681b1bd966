// Prepares and reads the database a host test's Orvel opens, with the database's own code, in a process of
// its own: the host tests load the App library, which registers the same QML modules as the database's
// layers, so they never link those layers themselves.
//
//     prepare_database <folder> end-of-day <hour>   end-of-day nudges on, business hours from midnight to
//                                                   <hour>, and today's work session open (kept on a rerun)
//     prepare_database <folder> meeting <title>     a meeting from 5 minutes ago to 25 minutes from now;
//                                                   prints its id
//     prepare_database <folder> meeting-note <id>   prints the plain text of the meeting's note, if any
//     prepare_database <folder> today-task <title>  a task planned for today; prints its id
//     prepare_database <folder> note <title>        prints the plain text of the newest note so titled
//
// Exits 0 when done, 1 on a failure, 2 on wrong arguments.
#include "app/core/async/exception_message.h"
#include "app/core/database/app_database.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/daos/work_sessions_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/tasks.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <cstdio>
#include <exception>

namespace orvel {
namespace {

int usage() {
    std::fputs("usage: prepare_database <folder> end-of-day <hour>\n"
               "       prepare_database <folder> meeting <title>\n"
               "       prepare_database <folder> meeting-note <meeting id>\n"
               "       prepare_database <folder> today-task <title>\n"
               "       prepare_database <folder> note <title>\n",
               stderr);
    return 2;
}

void prepareEndOfDay(const AppDatabase& db, int hour) {
    SettingsCompanion settings;
    settings.nudgeEndOfDayEnabled = true;
    settings.businessDayStartHour = qint64(0);
    settings.businessDayEndHour = qint64(hour);
    test::await(db.settingsDao().update(std::move(settings)));
    test::await(db.workSessionsDao().startWork());
}

QString addMeeting(AppDatabase& db, const QString& title) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    MeetingsCompanion meeting = MeetingsCompanion::insert(title, now.addSecs(-5 * 60), now.addSecs(25 * 60));
    const QString id = genId();
    meeting.id = id;
    test::await(db.transaction([&db, meeting](SqlConnection& c) { c.insert(db.meetings(), meeting); }));
    return id;
}

QString meetingNote(const AppDatabase& db, const QString& meetingId) {
    const std::optional<Meeting> meeting = test::await(db.meetingsDao().getMeetingById(meetingId));
    if (!meeting || !meeting->noteId) return {};
    const std::optional<Note> note = test::await(db.notesDao().getNoteById(*meeting->noteId));
    return note ? note->contentPlain : QString();
}

QString addTodayTask(AppDatabase& db, const QString& title) {
    TasksCompanion task = TasksCompanion::insert(title);
    const QString id = genId();
    task.id = id;
    task.scheduledDate = QDateTime(QDate::currentDate(), QTime(0, 0));
    test::await(db.transaction([&db, task](SqlConnection& c) { c.insert(db.tasks(), task); }));
    return id;
}

QString notePlainText(AppDatabase& db, const QString& title) {
    return test::await(db.run([title](SqlConnection& c) {
        for (const auto& row : c.query(QStringLiteral("SELECT content_plain FROM notes WHERE title = ? "
                                                      "ORDER BY created_at DESC LIMIT 1"),
                                       {title}))
            return row.text(u"content_plain");
        return QString();
    }));
}

} // namespace
} // namespace orvel

int main(int argc, char** argv) {
    using namespace orvel;
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) return usage();
    const QString folder = QDir(arguments[1]).absolutePath();
    const QString mode = arguments[2];
    const QString value = arguments[3];
    bool isHour = false;
    const int hour = value.toInt(&isHour);
    if (mode == QStringLiteral("end-of-day") && (!isHour || hour < 0 || hour > 23)) return usage();
    const QStringList modes{QStringLiteral("end-of-day"), QStringLiteral("meeting"),
                            QStringLiteral("meeting-note"), QStringLiteral("today-task"),
                            QStringLiteral("note")};
    if (!modes.contains(mode)) return usage();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Could not create %s\n", qPrintable(folder));
        return 1;
    }

    try {
        AppDatabase db([folder] { return folder; });
        if (mode == QStringLiteral("end-of-day"))
            prepareEndOfDay(db, hour);
        else if (mode == QStringLiteral("meeting"))
            std::fputs(qPrintable(addMeeting(db, value)), stdout);
        else if (mode == QStringLiteral("meeting-note"))
            std::fputs(meetingNote(db, value).toUtf8().constData(), stdout);
        else if (mode == QStringLiteral("today-task"))
            std::fputs(qPrintable(addTodayTask(db, value)), stdout);
        else
            std::fputs(notePlainText(db, value).toUtf8().constData(), stdout);
    } catch (...) {
        std::fprintf(stderr, "The database could not be prepared: %s\n",
                     qPrintable(exceptionDetails(std::current_exception())));
        return 1;
    }
    return 0;
}
