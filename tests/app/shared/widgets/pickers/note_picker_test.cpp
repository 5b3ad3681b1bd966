#include "app/shared/widgets/pickers/note_picker.h"
#include "tests/support/test_support.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

Note note(const QString& id, const QString& title) {
    Note n;
    n.id = id;
    n.title = title;
    return n;
}

QStringList titles(const QAbstractItemModel& model) {
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles << model.index(row, 0).data(NotePickerListModel::TitleRole).toString();
    return titles;
}

} // namespace

TEST(NotePicker, ListsTheNotesNotLeftOutInTheirOrder) {
    const std::vector<Note> notes{note("a", "Standup"), note("b", ""), note("c", "   "), note("d", "Retro")};
    struct Case {
        const char* name;
        QSet<QString> exclude;
        QStringList titles;
    };
    const Case cases[] = {
        {"nothing left out", {}, {"Standup", "Untitled note", "   ", "Retro"}},
        {"some left out", {"a", "d", "unknown"}, {"Untitled note", "   "}},
        {"all left out", {"a", "b", "c", "d"}, {}},
    };
    for (const Case& c : cases) {
        QStringList shown;
        for (const NotePickerEntry& entry : notePickerEntries(notes, c.exclude))
            shown << entry.title;
        EXPECT_EQ(shown, c.titles) << c.name;
    }
}

TEST(NotePicker, FollowsTheLiveNotesAndTheirStates) {
    StreamController<std::vector<Note>> notes;
    ProviderContainer container({notePickerNotesProvider.overrideWith([&](Ref&) { return notes.stream(); })});
    NotePickerModel picker;
    picker.setExcludeIds({QStringLiteral("a")});
    picker.attach(container);
    QAbstractItemModelTester tester(picker.notes(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(picker.status(), NotePickerModel::Loading);

    notes.add({note("a", "Working note"), note("b", "Design")});
    EXPECT_EQ(picker.status(), NotePickerModel::Ready);
    EXPECT_EQ(titles(*picker.notes()), QStringList{"Design"});
    EXPECT_EQ(picker.notes()->index(0, 0).data(NotePickerListModel::IdRole), "b");

    picker.setExcludeIds({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(picker.status(), NotePickerModel::Empty) << "the dialog then says \"No notes yet\"";

    notes.addError(std::make_exception_ptr(std::runtime_error("disk gone")));
    EXPECT_EQ(picker.status(), NotePickerModel::Error) << "the dialog then says \"Notes unavailable\"";
    EXPECT_EQ(picker.notes()->rowCount(), 0);
}
