#include "app/features/notes/notes_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcNotes, "orvel.notes")

} // namespace orvel
