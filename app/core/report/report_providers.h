#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/database/tables/work_sessions.h"
#include "app/core/report/attendance_reconciliation.h"
#include "app/core/report/weekly_report.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/state/provider.h"

#include <vector>

// The weekly report and what feeds it, keyed by the week's DateRange (DateRange::week of its Sunday).
// Equal ranges share one instance, so every reader of a week (the report screen, the day replay of each
// of its days, the status drafts, planning) shares one build; an instance goes one turn after its last
// watcher. A computed value reads each live list as it last was, or as empty while it has never loaded,
// so a report is never absent; every change of any source rebuilds the whole report.

namespace orvel {

// Time entries overlapping the range, running ones included.
extern const StreamProviderFamily<std::vector<TimeEntry>, DateRange> reportTimeEntriesProvider;
// Work sessions overlapping the range, open ones included.
extern const StreamProviderFamily<std::vector<WorkSession>, DateRange> reportWorkSessionsProvider;
// Every project, archived ones included.
extern const StreamProvider<std::vector<Project>> reportProjectsProvider;
// The range's meetings: standalone ones and the occurrences of series, merged across calendars.
extern const ProviderFamily<std::vector<MeetingWithProject>, DateRange> reportMeetingsProvider;
// Meeting recordings started in the range.
extern const StreamProviderFamily<std::vector<MeetingRecording>, DateRange> reconciliationRecordingsProvider;
// Notes created or edited in the range or up to 30 minutes after it.
extern const StreamProviderFamily<std::vector<Note>, DateRange> reconciliationNotesProvider;
// The range's attendance reconciliation; empty, and reading nothing, while its switch is off.
extern const ProviderFamily<WeekAttendanceReconciliation, DateRange> weekAttendanceReconciliationProvider;
extern const ProviderFamily<WeeklyReport, DateRange> weeklyReportProvider;

// The key of the week holding the day.
DateRange reportWeekOf(const QDateTime& day);

} // namespace orvel
