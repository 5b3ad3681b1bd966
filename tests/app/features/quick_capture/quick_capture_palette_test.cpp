// The palette's rules without its view: how it opens, when it reads the clipboard, what each mode saves
// and says, project routing and inferred modes, the dismissal and the toast's actions.
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/tables/articles.h"
#include "tests/app/features/quick_capture/capture_fixture.h"

#include <QSignalSpy>

namespace orvel {
namespace {

using namespace test;
using namespace std::chrono_literals;

using QuickCapturePalette = CaptureFixture;

SettingsCompanion storedMode(const char* mode) {
    SettingsCompanion changes;
    changes.captureLastMode = QString::fromLatin1(mode);
    return changes;
}

TEST_F(QuickCapturePalette, OpensInTheModeOfWhatTheUserIsDoing) {
    const QString task = addTask(QStringLiteral("Write the report"));

    // A browser tab wins over a running timer.
    timedTask = task;
    auto& fromBrowser = open(QStringLiteral("https://example.com/post"), QStringLiteral("A post"));
    EXPECT_EQ(fromBrowser.modeName(), "readLater");
    EXPECT_EQ(fromBrowser.linkUrl(), QStringLiteral("https://example.com/post"));
    EXPECT_EQ(fromBrowser.linkTitle(), "A post");
    EXPECT_EQ(fromBrowser.linkDomain(), "example.com");
    EXPECT_TRUE(fromBrowser.canSave());

    auto& timed = open();
    EXPECT_EQ(timed.modeName(), "pin");
    EXPECT_TRUE(waitUntil([&] { return timed.pinLabel() == "Pin → Write the report"; }))
        << timed.pinLabel().toStdString();

    timedTask.reset();
    storeSettings(storedMode("pin"));
    auto& stalePin = open();
    EXPECT_EQ(stalePin.modeName(), "pin");
    EXPECT_EQ(stalePin.pinLabel(), "Nothing active to pin. Start a timer, or switch to Note or Task.");
    EXPECT_FALSE(stalePin.canSave());

    storeSettings(storedMode("task"));
    EXPECT_EQ(open().modeName(), "task");
    // An unknown stored name, and a stored read later, open in note.
    storeSettings(storedMode("readLater"));
    EXPECT_EQ(open().modeName(), "note");
    storeSettings(storedMode("someday"));
    EXPECT_EQ(open().modeName(), "note");
    EXPECT_EQ(clipboardReads, 0) << "no opening above wanted a link";
}

TEST_F(QuickCapturePalette, ReadsTheClipboardOnlyWhenReadLaterNeedsALink) {
    clipboard = QStringLiteral("see https://news.example.org/a?b=1 for more");
    auto& palette = open();
    EXPECT_EQ(palette.modeName(), "note");
    EXPECT_EQ(clipboardReads, 0);
    EXPECT_FALSE(palette.hasLink()) << "the segment shows a link only once one is known";

    palette.chooseMode(CaptureMode::readLater);
    EXPECT_EQ(clipboardReads, 1);
    EXPECT_EQ(palette.linkUrl(), QStringLiteral("https://news.example.org/a?b=1"));
    EXPECT_EQ(palette.linkDomain(), "news.example.org");
    EXPECT_EQ(palette.linkTitle(), "news.example.org") << "no title: the domain stands in";
    EXPECT_TRUE(palette.linkMissingText().isEmpty());

    // With a link known, going back and forth reads nothing more.
    palette.chooseMode(CaptureMode::task);
    palette.chooseMode(CaptureMode::readLater);
    EXPECT_EQ(clipboardReads, 1);

    clipboard = QStringLiteral("just words, ftp://not.this");
    auto& noLink = open();
    noLink.chooseMode(CaptureMode::readLater);
    EXPECT_FALSE(noLink.hasLink());
    EXPECT_FALSE(noLink.canSave());
    EXPECT_EQ(noLink.linkMissingText(), "No link found — copy a URL or open the palette from a browser.");
    noLink.save();
    EXPECT_TRUE(noLink.isOpen());
}

TEST_F(QuickCapturePalette, TheBrowserHintShowsOnceWhenTheTabCouldNotBeRead) {
    auto& notDenied = open();
    EXPECT_FALSE(notDenied.showBrowserHint());

    auto& denied = open({}, {}, /*browserCaptureDenied*/ true);
    EXPECT_TRUE(denied.showBrowserHint());
    EXPECT_FALSE(settings().readLaterAutomationHintShown) << "not seen until read later is entered";
    denied.chooseMode(CaptureMode::readLater);
    EXPECT_TRUE(waitUntil([&] { return settings().readLaterAutomationHintShown; }));
    EXPECT_TRUE(denied.showBrowserHint()) << "this opening keeps showing it";

    EXPECT_FALSE(open({}, {}, true).showBrowserHint());
}

TEST_F(QuickCapturePalette, NoteTakesItsTitleFromTheFirstLineAndItsBodyFromTheRest) {
    auto& single = open();
    single.setText(QStringLiteral("  Call Ana about the venue  "));
    save();
    ASSERT_FALSE(single.isOpen());
    EXPECT_EQ(toast(), "Note saved");
    EXPECT_EQ(toastAction(), "Open");
    EXPECT_EQ(text(QStringLiteral("SELECT title AS v FROM notes")), "Call Ana about the venue");
    EXPECT_EQ(text(QStringLiteral("SELECT content_plain AS v FROM notes")), "");
    EXPECT_EQ(count(QStringLiteral("notes"), QStringLiteral("updated_at = created_at")), 1)
        << "one line: no body write";

    auto& twoLines = open();
    twoLines.setText(QStringLiteral("\n\nVenue\n  needs a deposit by Friday \n"));
    save();
    EXPECT_EQ(text(QStringLiteral("SELECT content_plain AS v FROM notes WHERE title = 'Venue'")),
              "needs a deposit by Friday");
    EXPECT_EQ(settings().captureLastMode, QStringLiteral("note"));
}

TEST_F(QuickCapturePalette, TaskGoesToTodayOrTheBacklogAndRemembersTheChosenProject) {
    const QString project = addProject(QStringLiteral("Home"));
    auto& palette = open();
    palette.chooseMode(CaptureMode::task);
    palette.chooseProject(project);
    palette.setText(QStringLiteral("  \nBuy milk \n 2 litres "));
    palette.setToday(true);
    save();
    EXPECT_EQ(toast(), "Task scheduled for today");
    const auto task = await(db->tasksDao().getTaskById(
        text(QStringLiteral("SELECT id AS v FROM tasks WHERE title = 'Buy milk'"))));
    ASSERT_TRUE(task);
    EXPECT_EQ(task->description, QStringLiteral("2 litres"));
    EXPECT_EQ(task->projectId, project);
    ASSERT_TRUE(task->scheduledDate);
    EXPECT_EQ(*task->scheduledDate, local(2026, 3, 10));

    const Setting stored = settings();
    EXPECT_EQ(stored.captureLastMode, QStringLiteral("task"));
    EXPECT_EQ(stored.captureLastProjectId, project);

    auto& next = open();
    EXPECT_EQ(next.modeName(), "task");
    EXPECT_EQ(next.projectId(), project);
    next.setText(QStringLiteral("Fix the gate"));
    save();
    EXPECT_EQ(toast(), "Task added");
    EXPECT_EQ(
        count(QStringLiteral("tasks"), QStringLiteral("title = 'Fix the gate' AND scheduled_date IS NULL "
                                                      "AND description IS NULL")),
        1);
}

TEST_F(QuickCapturePalette, PinAddsAStampedLineToTheTimedTasksNewNote) {
    const QString project = addProject(QStringLiteral("Atlas"));
    auto task = TasksCompanion::insert(QStringLiteral("Draft the plan"));
    task.id = QStringLiteral("t1");
    task.projectId = project;
    run([&](SqlConnection& c) { c.insert(db->tasks(), task); });
    timedTask = QStringLiteral("t1");

    auto& palette = open();
    palette.setText(QStringLiteral("  asked Bo for the numbers "));
    save();
    EXPECT_EQ(toast(), "Pinned to Draft the plan");
    const auto linked = await(db->tasksDao().getTaskById(QStringLiteral("t1")));
    ASSERT_TRUE(linked && linked->noteId);
    const auto note = await(db->notesDao().getNoteById(*linked->noteId));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->title, "Draft the plan");
    EXPECT_EQ(note->projectId, project);
    EXPECT_EQ(note->contentPlain.trimmed(), "Mar 10, 9:05 AM — asked Bo for the numbers");
    EXPECT_EQ(settings().captureLastMode, QStringLiteral("pin"));
    EXPECT_FALSE(settings().captureLastProjectId);

    // The second pin goes into the same note.
    clock.advance(3h);
    open().setText(QStringLiteral("numbers in"));
    save();
    EXPECT_EQ(count(QStringLiteral("notes")), 1);
    EXPECT_TRUE(await(db->notesDao().getNoteById(*linked->noteId))
                    ->contentPlain.endsWith("Mar 10, 12:05 PM — numbers in"));
}

TEST_F(QuickCapturePalette, ReadLaterSaysWhetherTheLinkWasNewOrAlreadyRead) {
    auto& first = open(QStringLiteral("https://example.com/a"), QStringLiteral("A"));
    save();
    EXPECT_EQ(toast(), "Saved to Read Later");
    EXPECT_EQ(toastAction(), "Open");

    auto& today = open(QStringLiteral("https://example.com/b"));
    today.setReadToday(true);
    today.setText(QStringLiteral("for the retro"));
    save();
    EXPECT_EQ(toast(), "Saved — read today");
    EXPECT_EQ(text(QStringLiteral("SELECT note AS v FROM articles WHERE url = 'https://example.com/b'")),
              "for the retro");

    run([](SqlConnection& c) { c.execute(QStringLiteral("UPDATE articles SET read_at = saved_at")); });
    auto& again = open(QStringLiteral("https://example.com/a#top"));
    EXPECT_TRUE(waitUntil([&] { return again.linkBadge() == "Already read"; }));
    EXPECT_TRUE(again.linkRead());
    EXPECT_EQ(again.linkTitle(), "A") << "the saved article's title";
    save();
    EXPECT_EQ(toast(), "Already read");
    EXPECT_EQ(settings().captureLastMode, std::nullopt) << "read later is never remembered";
    (void)first;
}

TEST_F(QuickCapturePalette, MarkUnreadTurnsTheBadgeBack) {
    auto& first = open(QStringLiteral("https://example.com/a"));
    save();
    run([](SqlConnection& c) { c.execute(QStringLiteral("UPDATE articles SET read_at = saved_at")); });
    auto& again = open(QStringLiteral("https://example.com/a"));
    ASSERT_TRUE(waitUntil([&] { return again.linkRead(); }));
    again.markUnread();
    EXPECT_TRUE(waitUntil([&] { return again.linkBadge() == "Already saved"; }));
    EXPECT_FALSE(again.linkRead());
    (void)first;
}

TEST_F(QuickCapturePalette, EmptyTextAsksForSomething) {
    auto& palette = open();
    palette.setText(QStringLiteral("  \n "));
    palette.save();
    EXPECT_EQ(palette.error(), "Type something first.");
    EXPECT_TRUE(palette.isOpen());
    EXPECT_EQ(count(QStringLiteral("notes")), 0);
}

TEST_F(QuickCapturePalette, AFailedSaveKeepsTheTextAndLeavesNoNoteBehind) {
    run([](SqlConnection& c) {
        c.execute(QStringLiteral("CREATE TEMP TRIGGER refuse_notes BEFORE INSERT ON main.notes "
                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    });
    auto& palette = open();
    palette.setText(QStringLiteral("Venue\nneeds a deposit"));
    save();
    EXPECT_TRUE(palette.isOpen());
    EXPECT_EQ(palette.error(), "Couldn't save. Try again.");
    EXPECT_EQ(palette.text(), "Venue\nneeds a deposit");
    EXPECT_FALSE(palette.saving());
    EXPECT_EQ(count(QStringLiteral("notes")), 0);
    EXPECT_EQ(toast(), "");

    run([](SqlConnection& c) { c.execute(QStringLiteral("DROP TRIGGER temp.refuse_notes")); });
    save();
    EXPECT_FALSE(palette.isOpen());
    EXPECT_EQ(count(QStringLiteral("notes")), 1) << "the retry makes the one note";
}

TEST_F(QuickCapturePalette, RoutingNamesTheProjectAndOffersUndoWhenUnsure) {
    const QString website = addProject(QStringLiteral("Website"));
    routing->byTitle.insert(QStringLiteral("Hero copy"),
                            {website, 0.9, ProjectRoutingDisposition::applySilently});
    routing->byTitle.insert(QStringLiteral("Footer links"),
                            {website, 0.75, ProjectRoutingDisposition::applyWithUndo});
    routing->byTitle.insert(QStringLiteral("Lunch"),
                            {website, 0.6, ProjectRoutingDisposition::leaveUnassigned});

    open().setText(QStringLiteral("Hero copy"));
    save();
    EXPECT_EQ(toast(), "Note saved to Website");
    EXPECT_EQ(toastAction(), "Open");
    EXPECT_EQ(
        count(QStringLiteral("notes"), QStringLiteral("title = 'Hero copy' AND project_id IS NOT NULL")), 1);
    EXPECT_FALSE(settings().captureLastProjectId) << "a routed project is not remembered";

    auto& withUndo = open();
    withUndo.chooseMode(CaptureMode::task);
    withUndo.setText(QStringLiteral("Footer links"));
    save();
    EXPECT_EQ(toast(), "Task added to Website");
    ASSERT_EQ(toastAction(), "Undo");
    toasts->current()->triggerAction();
    EXPECT_TRUE(waitUntil([&] {
        return count(QStringLiteral("tasks"),
                     QStringLiteral("title = 'Footer links' AND project_id IS NULL")) == 1;
    }));

    open().setText(QStringLiteral("Lunch"));
    save();
    EXPECT_EQ(toast(), "Task added") << "left unassigned: the plain sentence, in the remembered mode";

    // A chosen project, a blank title or routing switched off: nothing is asked.
    routing->asked.clear();
    auto& chosen = open();
    chosen.chooseProject(website);
    chosen.setText(QStringLiteral("Hero copy"));
    save();
    routingOn = false;
    open().setText(QStringLiteral("Hero copy"));
    save();
    EXPECT_TRUE(routing->asked.isEmpty()) << routing->asked.join(", ").toStdString();
}

TEST_F(QuickCapturePalette, InferredModesApplyOnlyWhereTheyMakeSense) {
    inference->modes.insert(QStringLiteral("call the plumber today"), CaptureMode::task);
    inference->modes.insert(QStringLiteral("remember what she said"), CaptureMode::pin);
    inference->modes.insert(QStringLiteral("this looks like a link"), CaptureMode::readLater);
    const auto typeAndPause = [&](QuickCapturePaletteModel& p, const char* text) {
        p.setText(QString::fromUtf8(text));
        clock.advance(500ms);
        drainEvents();
    };

    auto& palette = open();
    typeAndPause(palette, "call the plumber today");
    EXPECT_EQ(palette.modeName(), "task");
    EXPECT_TRUE(palette.inferred());
    palette.chooseMode(CaptureMode::task);
    EXPECT_FALSE(palette.inferred()) << "choosing the same mode confirms it";

    auto& noTimer = open();
    typeAndPause(noTimer, "remember what she said");
    EXPECT_EQ(noTimer.modeName(), "note") << "no pin without a timer";
    typeAndPause(noTimer, "this looks like a link");
    EXPECT_EQ(noTimer.modeName(), "note") << "read later is never inferred";

    clipboard = QStringLiteral("https://example.com");
    auto& reading = open();
    reading.chooseMode(CaptureMode::readLater);
    reading.setText(QStringLiteral("call the plumber today"));
    clock.advance(500ms);
    drainEvents();
    EXPECT_EQ(reading.modeName(), "readLater");
}

TEST_F(QuickCapturePalette, DismissingAsksBeforeDroppingText) {
    auto& empty = open();
    QSignalSpy closing(&empty, &QuickCapturePaletteModel::closeRequested);
    empty.setText(QStringLiteral("   "));
    empty.dismiss();
    EXPECT_EQ(closing.count(), 1);

    auto& typed = open();
    QSignalSpy asked(&typed, &QuickCapturePaletteModel::discardRequested);
    QSignalSpy focus(&typed, &QuickCapturePaletteModel::focusTextRequested);
    QSignalSpy closed(&typed, &QuickCapturePaletteModel::closeRequested);
    typed.setText(QStringLiteral("half a thought"));
    typed.dismiss();
    typed.dismiss();
    EXPECT_EQ(asked.count(), 1) << "a second Escape is ignored while the question is up";
    typed.answerDiscard(false);
    EXPECT_EQ(focus.count(), 1);
    EXPECT_TRUE(typed.isOpen());
    typed.dismiss();
    typed.answerDiscard(true);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(typed.isOpen());
    EXPECT_EQ(count(QStringLiteral("notes")), 0);
}

TEST_F(QuickCapturePalette, OpenLeadsToWhatWasCaptured) {
    open().setText(QStringLiteral("Agenda"));
    save();
    const QString note = text(QStringLiteral("SELECT id AS v FROM notes"));
    toasts->current()->triggerAction();
    EXPECT_EQ(router->location(), "/notes/" + note);

    open(QStringLiteral("https://example.com/x"));
    save();
    toasts->current()->triggerAction();
    EXPECT_EQ(router->location(), "/reading");

    auto& task = open();
    task.chooseMode(CaptureMode::task);
    task.setText(QStringLiteral("Book flights"));
    save();
    toasts->current()->triggerAction();
    EXPECT_TRUE(waitUntil([&] { return navigator->openDialogs().contains("TaskDialog"); }))
        << navigator->openDialogs().join(", ").toStdString();
}

TEST_F(QuickCapturePalette, NoToastWhenSuppressedOrNoWindowShowsIt) {
    open(QStringLiteral("https://example.com/quiet"), {}, false, /*suppressToast*/ true);
    save();
    EXPECT_FALSE(palette->isOpen());
    EXPECT_EQ(toast(), "");
    EXPECT_EQ(count(QStringLiteral("articles")), 1) << "the save stands";

    navigator->detachHost();
    open().setText(QStringLiteral("Unseen"));
    save();
    EXPECT_EQ(toast(), "");
    EXPECT_EQ(count(QStringLiteral("notes")), 1);
}

} // namespace
} // namespace orvel
