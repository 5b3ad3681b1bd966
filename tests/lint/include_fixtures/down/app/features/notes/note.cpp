#include "app/features/notes/note.h"
#include "app/shared/widgets/row.h"
#include "app/core/database/dao.h"
