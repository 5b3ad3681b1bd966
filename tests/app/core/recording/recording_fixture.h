#pragma once

#include "app/core/database/gen_id.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QTemporaryDir>

namespace orvel::test {

// A database, a test clock, the service over a scripted native recorder that can record.
struct RecordingFixture : DatabaseFixture {
    ScopedTimeZone zone{"Europe/Berlin"};
    TestClock clock{local(2026, 3, 4, 15, 15)};
    ScopedClock useClock{clock};
    engine::MessengerPair pair;
    FakeNativeChannel native{pair.first(), u"meeting_transcription"};
    std::shared_ptr<MeetingTranscriptionChannel> channel =
        std::make_shared<MeetingTranscriptionChannel>(pair.second());
    std::shared_ptr<MeetingRecordingsDao> recordings{std::shared_ptr<MeetingRecordingsDao>(),
                                                     &db->meetingRecordingsDao()};
    std::shared_ptr<MeetingsDao> meetings{std::shared_ptr<MeetingsDao>(), &db->meetingsDao()};
    std::shared_ptr<NotesDao> notes{std::shared_ptr<NotesDao>(), &db->notesDao()};
    DefaultMeetingTranscriptionService service{channel, recordings, meetings, notes};
    QTemporaryDir audio;

    RecordingFixture() {
        native.answer(QStringLiteral("checkAvailability"),
                      engine::mapOf({{"supported", true}, {"localeInstalled", true}, {"localeId", "en-US"}}));
        answerStart();
        native.answerNothing(QStringLiteral("cancelRecording"));
        native.answerNothing(QStringLiteral("deleteAudio"));
    }

    // Starts answer with a path in the audio folder, as a session id's own file.
    void answerStart(bool systemAudio = true) {
        native.answerWith(QStringLiteral("startRecording"),
                          [this, systemAudio](const engine::ChannelValue& args) {
                              const QString id = args.value(u"sessionId").toString();
                              return engine::MethodReply::success(
                                  engine::mapOf({{"audioPath", audio.filePath(id + QStringLiteral(".wav"))},
                                                 {"localeId", "en-US"},
                                                 {"systemAudio", systemAudio}}));
                          });
    }
    void answerStop(const QString& transcript, bool silent = false) {
        native.answer(QStringLiteral("stopRecording"),
                      engine::mapOf({{"transcript", transcript}, {"systemAudioSilent", silent}}));
    }
    void answerSummary(const QString& summary, const QStringList& items, const QStringList& decisions) {
        engine::ChannelList itemList, decisionList;
        for (const QString& i : items)
            itemList.push_back(i);
        for (const QString& d : decisions)
            decisionList.push_back(d);
        native.answer(
            QStringLiteral("summarize"),
            engine::mapOf({{"summary", summary}, {"actionItems", itemList}, {"decisions", decisionList}}));
    }

    QString addProject(const QString& name) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        run([&](SqlConnection& c) { c.insert(db->projects(), project); });
        return id;
    }
    QString addMeeting(const QString& title, const std::optional<QString>& projectId = std::nullopt,
                       const std::optional<QString>& attendees = std::nullopt) {
        auto meeting = MeetingsCompanion::insert(title, clock.now(), clock.now().addSecs(1800));
        const QString id = genId();
        meeting.id = id;
        meeting.attendees = attendees;
        await(meetings->insertMeetingWithProject(meeting, projectId));
        return id;
    }
    Meeting meeting(const QString& id) { return *await(meetings->getMeetingById(id)); }
    std::optional<MeetingRecording> session(const QString& id) { return await(recordings->getById(id)); }
    QStringList tagNames(const QString& noteId) {
        QStringList names;
        for (const Tag& tag : await(notes->getTagsForNote(noteId)))
            names << tag.name;
        return names;
    }

    // The message of the TranscriptionException a call raised, or a note that it raised none.
    template <typename T> QString failureOf(QCoro::Task<T>&& task) {
        try {
            await(std::move(task));
        } catch (const TranscriptionException& e) {
            return e.message();
        }
        return QStringLiteral("(no TranscriptionException)");
    }
};

} // namespace orvel::test
