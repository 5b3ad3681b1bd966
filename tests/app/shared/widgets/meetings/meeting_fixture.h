#pragma once

#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/router/router.h"
#include "app/shared/widgets/layout/external_link.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/meetings/decline_offer.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace orvel::test {

struct RecordingDeclineOffer final : DeclineOffer {
    std::vector<DeclineOfferRequest> offers;
    QCoro::Task<void> offer(DeclineOfferRequest request, QPointer<SnackBarMessenger>) override {
        offers.push_back(request);
        co_return;
    }
};

// A fresh database in New York time with the clock on Tuesday 2026-03-03 at 9:00, a recorded decline
// offer, a recorded link opener and a router with the notes routes.
class MeetingFixture : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2026, 3, 3, 9, 0)};
    ScopedClock scopedClock_{clock_};
    QTemporaryDir dir_{scratchTemplate()};
    std::shared_ptr<test::FakeLinkOpener> opener = std::make_shared<test::FakeLinkOpener>();
    std::shared_ptr<RecordingDeclineOffer> decline = std::make_shared<RecordingDeclineOffer>();
    ProviderContainer container{{
        test::appIntentsOverride(),
        appDataDirectoryProvider.overrideWithValue(dir_.path()),
        urlOpenerProvider.overrideWithValue(opener->asUrlOpener()),
        declineOfferProvider.overrideWithValue(std::shared_ptr<DeclineOffer>(decline)),
        routeTableProvider.overrideWithValue(std::make_shared<const RouteTable>(
            std::vector<Route>{
                {QStringLiteral("/today"), QStringLiteral("TodayScreen"), QStringLiteral("Orvel.Today")},
                {QStringLiteral("/notes/:id"), QStringLiteral("NoteEditorScreen"),
                 QStringLiteral("Orvel.Notes")}},
            QStringLiteral("/today"))),
    }};
    SnackBarMessenger messenger;

    MeetingsDao& meetings() { return *container.read(meetingsDaoProvider); }
    NotesDao& notes() { return *container.read(notesDaoProvider); }

    // A meeting from 9:00 to 10:00 local on the day, created in the app unless changed by `edit`.
    Meeting addMeeting(const QDate& day, const std::function<void(MeetingsCompanion&)>& edit = {}) {
        auto m =
            MeetingsCompanion::insert(QStringLiteral("Design review"), QDateTime(day, QTime(9, 0)).toUTC(),
                                      QDateTime(day, QTime(10, 0)).toUTC());
        const QString id = genId();
        m.id = id;
        if (edit) edit(m);
        await(meetings().insertMeetingWithProject(m, std::nullopt));
        return *await(meetings().getMeetingById(id));
    }

    QString addProject(const QString& name) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        await(container.read(projectsDaoProvider)->insertProject(project));
        return id;
    }

    // A calendar named `name` of the account.
    CalendarSubscription calendar(const QString& email, const QString& name) {
        const auto account =
            await(container.read(calendarAccountsDaoProvider)->upsertAccount(email, name, "token"));
        return await(container.read(calendarSubscriptionsDaoProvider)
                         ->upsertSubscription(account.id, name.toLower(), name, std::nullopt));
    }

    // Every meeting write fails from now on, with this sentence.
    void failMeetingWrites() {
        await(container.read(appDatabaseProvider)->run([](SqlConnection& c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON meetings "
                                     "BEGIN SELECT RAISE(ABORT, 'The disk is full'); END"));
            return 0;
        }));
    }

    QString shownText() const { return messenger.current() ? messenger.current()->text() : QString(); }
};

} // namespace orvel::test
