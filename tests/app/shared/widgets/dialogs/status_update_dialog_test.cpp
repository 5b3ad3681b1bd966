// The status dialog in its window: what it says, copying the edited draft, and closing.
#include "app/core/async/detached.h"
#include "app/core/report/status_update_providers.h"
#include "app/core/theme/fonts.h"
#include "app/shared/widgets/dialogs/status_update_dialog_model.h"
#include "tests/support/dialog_host_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const QString draftText = QStringLiteral("Standup — Tue, Mar 4\n\nDone\n- Nothing completed\n\nBlockers\n- ");

class StatusUpdateDialogView : public ::testing::Test, public DialogHostFixture {
protected:
    bool closed = false;

    void SetUp() override { load(); }
    void TearDown() override { unload(); }

    void show() {
        auto run = [](std::shared_ptr<RootNavigator> navigator, bool& done) -> QCoro::Task<void> {
            co_await showStatusUpdateDialog(navigator, QStringLiteral("Standup draft"), draftText);
            done = true;
        };
        runDetached(run(navigator, closed), QStringLiteral("status draft"));
        waitForDialog(QStringLiteral("StatusUpdateDialog"));
    }
    QString copyLabel() const {
        QQuickItem* button = find(QStringLiteral("status-update-copy"));
        return button ? button->property("text").toString() : QString();
    }
};

} // namespace

TEST(StatusUpdateDialogModelTest, CopyingReadsCopiedUntilTheNextEdit) {
    StatusUpdateDialogModel model;
    model.setText(QStringLiteral("Draft"));
    EXPECT_EQ(model.copyLabel(), QStringLiteral("Copy"));
    model.setText(QStringLiteral("Draft, edited"));
    model.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Draft, edited"));
    EXPECT_EQ(model.copyLabel(), QStringLiteral("Copied"));
    model.setText(QStringLiteral("Draft, edited"));
    EXPECT_TRUE(model.copied()); // the same text again is no edit
    model.setText(QStringLiteral("Draft, edited again"));
    EXPECT_EQ(model.copyLabel(), QStringLiteral("Copy"));
}

TEST_F(StatusUpdateDialogView, ShowsTheDraftInTheMonoFieldCopiesTheEditsAndCloses) {
    show();
    EXPECT_EQ(textOf(QStringLiteral("status-update-title")), QStringLiteral("Standup draft"));
    EXPECT_EQ(
        textOf(QStringLiteral("status-update-explanation")),
        QStringLiteral("Drafted from the work recorded in Orvel. Edit it, then copy it wherever it goes — "
                       "nothing is sent."));
    QQuickItem* field = find(QStringLiteral("status-update-text"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("text").toString(), draftText);
    EXPECT_EQ(field->property("font").value<QFont>().family(), monoFontFamily());
    screenshot(QStringLiteral("status_update_dialog_light"));
    useTheme(ThemeMode::dark);
    screenshot(QStringLiteral("status_update_dialog_dark"));

    field->setProperty("text", draftText + QStringLiteral("Waiting on the API keys"));
    drainEvents();
    EXPECT_EQ(copyLabel(), QStringLiteral("Copy"));
    click(QStringLiteral("status-update-copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), draftText + QStringLiteral("Waiting on the API keys"));
    EXPECT_EQ(copyLabel(), QStringLiteral("Copied"));
    field->setProperty("text", draftText);
    drainEvents();
    EXPECT_EQ(copyLabel(), QStringLiteral("Copy"));

    click(QStringLiteral("status-update-close"));
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(navigator->count(), 0);
}
