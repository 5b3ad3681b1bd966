// A finished two-hour recording lands in its meeting's note: appending the transcript block (120,000
// characters) to a note of 2,000 operations through the note document, in one read-and-write
// transaction, beside the plainest way to do it: reading the note, appending an operation to its JSON
// with QJsonDocument and writing it back with upsertNote. The summary prints the ratio.
#include "app/core/recording/transcript_note.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

using namespace orvel;
using namespace orvel::bench;

namespace {

const QString noteId = QStringLiteral("standup-note");

// 1,000 lines of two operations each: every fourth a heading, the others a bold word and its sentence.
const QString& noteBody() {
    static const QString body = [] {
        QJsonArray ops;
        for (int line = 0; line < 1000; ++line) {
            if (line % 4 == 0) {
                ops.append(QJsonObject{{"insert", QStringLiteral("Agenda point %1").arg(line)}});
                ops.append(QJsonObject{{"insert", "\n"}, {"attributes", QJsonObject{{"header", 2}}}});
            } else {
                ops.append(QJsonObject{{"insert", "Owner"}, {"attributes", QJsonObject{{"bold", true}}}});
                ops.append(
                    QJsonObject{{"insert", QStringLiteral(" follows up on item %1 by Friday.\n").arg(line)}});
            }
        }
        return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
    }();
    return body;
}

const QString& transcript() {
    static const QString text = [] {
        const QString sentence =
            QStringLiteral("Me: We agreed the release moves to Friday after the review. ");
        QString all;
        while (all.size() < 120000)
            all += sentence;
        all.truncate(120000);
        return all;
    }();
    return text;
}

const QStringList items{QStringLiteral("Send the deck"), QStringLiteral("Book the room")};

struct Scratch {
    BenchDatabase database;
    std::shared_ptr<NotesDao> notes{std::shared_ptr<NotesDao>(), &database.db->notesDao()};

    Scratch() { reset(); }
    void reset() {
        NotesCompanion note = NotesCompanion::insert(QStringLiteral("Standup"));
        note.id = noteId;
        note.content = noteBody();
        note.contentPlain = QStringLiteral("Agenda");
        note.createdAt = QDateTime::currentDateTimeUtc();
        note.updatedAt = QDateTime::currentDateTimeUtc();
        wait(notes->upsertNote(note));
    }
};

void BM_AppendTranscriptBlock(benchmark::State& state) {
    Scratch scratch;
    const QDateTime start = QDateTime::currentDateTime();
    for (auto _ : state) {
        state.PauseTiming();
        scratch.reset();
        state.ResumeTiming();
        wait(appendMeetingTranscriptToNote(scratch.notes, noteId, start, transcript(),
                                           QStringLiteral("Release moves."), items, {}));
    }
}
BENCHMARK(BM_AppendTranscriptBlock)->Unit(benchmark::kMillisecond);

// Reads the note, appends one operation with QJsonDocument and writes it back: no document model, no
// line rules, no transaction around the read and the write.
void BM_JsonAppendAndUpsert(benchmark::State& state) {
    Scratch scratch;
    const QDateTime start = QDateTime::currentDateTime();
    for (auto _ : state) {
        state.PauseTiming();
        scratch.reset();
        state.ResumeTiming();
        const Note note = *wait(scratch.notes->getNoteById(noteId));
        QJsonArray ops = QJsonDocument::fromJson(note.content.toUtf8()).array();
        const QString block =
            meetingTranscriptBlock(start, transcript(), QStringLiteral("Release moves."), items, {});
        ops.append(QJsonObject{{"insert", QStringLiteral("\n") + block + QStringLiteral("\n")}});
        NotesCompanion change;
        change.id = noteId;
        change.title = note.title;
        change.content = QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
        change.contentPlain = note.contentPlain + QStringLiteral("\n\n") + block;
        change.updatedAt = QDateTime::currentDateTimeUtc();
        wait(scratch.notes->upsertNote(change));
    }
}
BENCHMARK(BM_JsonAppendAndUpsert)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {
                             {"transcript block", "BM_AppendTranscriptBlock", "BM_JsonAppendAndUpsert",
                              "note document in one transaction / read, QJsonDocument append, upsertNote"},
                         });
}
