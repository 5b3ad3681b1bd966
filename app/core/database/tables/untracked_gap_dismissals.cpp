#include "app/core/database/tables/untracked_gap_dismissals.h"

namespace orvel {

const TableSchema& UntrackedGapDismissalsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<UntrackedGapDismissal, UntrackedGapDismissalsCompanion>(
        QStringLiteral("untracked_gap_dismissals"), QStringLiteral("UntrackedGapDismissal"),
        QStringLiteral("UntrackedGapDismissalsCompanion"),
        {
            column<&UntrackedGapDismissal::id, &UntrackedGapDismissalsCompanion::id>("id").byGenId(),
            column<&UntrackedGapDismissal::day, &UntrackedGapDismissalsCompanion::day>("day"),
            column<&UntrackedGapDismissal::gapStart, &UntrackedGapDismissalsCompanion::gapStart>("gap_start"),
            column<&UntrackedGapDismissal::gapEnd, &UntrackedGapDismissalsCompanion::gapEnd>("gap_end"),
            column<&UntrackedGapDismissal::dismissedAt, &UntrackedGapDismissalsCompanion::dismissedAt>(
                "dismissed_at")
                .byNow(),
        },
        {QStringLiteral("id")}, {{QStringLiteral("gap_start"), QStringLiteral("gap_end")}});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(UntrackedGapDismissal, UntrackedGapDismissalsTable)
ORVEL_DEFINE_COMPANION_RECORD(UntrackedGapDismissalsCompanion, UntrackedGapDismissalsTable)

UntrackedGapDismissalsCompanion UntrackedGapDismissalsCompanion::insert(const QDateTime& day,
                                                                        const QDateTime& gapStart,
                                                                        const QDateTime& gapEnd) {
    UntrackedGapDismissalsCompanion companion;
    companion.day = day;
    companion.gapStart = gapStart;
    companion.gapEnd = gapEnd;
    return companion;
}

} // namespace orvel
