#pragma once

#include <QString>
#include <utility>

namespace orvel {

// A captured thought read as a title and a body: the title is the first line that is not blank, trimmed;
// the rest is every line after it, joined and trimmed. No line with text gives two empty strings.
std::pair<QString, QString> splitTitleAndRest(const QString& text);

} // namespace orvel
