#include "app/core/report/attendance_reconciliation.h"

namespace orvel {

WeekAttendanceReconciliation reconcileAttendance(const AttendanceReconciliationInput&) {
    return {};
}

} // namespace orvel
