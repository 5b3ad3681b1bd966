#pragma once

#include <QString>

namespace orvel {

// A new row id: a random UUID of version 4 from the system's cryptographically secure source, in the
// canonical 36-character lower-case form.
QString genId();

} // namespace orvel
