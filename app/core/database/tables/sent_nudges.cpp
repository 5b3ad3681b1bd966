#include "app/core/database/tables/sent_nudges.h"

namespace orvel {

const TableSchema& SentNudgesTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<SentNudge, SentNudgesCompanion>(
        QStringLiteral("sent_nudges"), QStringLiteral("SentNudge"), QStringLiteral("SentNudgesCompanion"),
        {
            column<&SentNudge::kind, &SentNudgesCompanion::kind>("kind"),
            column<&SentNudge::subject, &SentNudgesCompanion::subject>("subject"),
            column<&SentNudge::day, &SentNudgesCompanion::day>("day"),
            column<&SentNudge::sentAt, &SentNudgesCompanion::sentAt>("sent_at"),
        },
        {QStringLiteral("kind"), QStringLiteral("subject"), QStringLiteral("day")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(SentNudge, SentNudgesTable)
ORVEL_DEFINE_COMPANION_RECORD(SentNudgesCompanion, SentNudgesTable)

SentNudgesCompanion SentNudgesCompanion::insert(const QString& kind, const QString& subject,
                                                const QDateTime& day, const QDateTime& sentAt) {
    SentNudgesCompanion companion;
    companion.kind = kind;
    companion.subject = subject;
    companion.day = day;
    companion.sentAt = sentAt;
    return companion;
}

} // namespace orvel
