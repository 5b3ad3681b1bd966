#include "app/core/notes/title_and_rest.h"

#include <QStringList>

namespace orvel {

std::pair<QString, QString> splitTitleAndRest(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString title = lines[i].trimmed();
        if (title.isEmpty()) continue;
        return {title, lines.mid(i + 1).join(QLatin1Char('\n')).trimmed()};
    }
    return {};
}

} // namespace orvel
