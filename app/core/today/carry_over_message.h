#pragma once

#include <QString>

// The words of a carry-over, shared by Today and weekly planning so both say the same thing.

namespace orvel {

// "Carried forward 1 task", "Carried forward 3 tasks".
QString carriedForwardMessage(int count);

} // namespace orvel
