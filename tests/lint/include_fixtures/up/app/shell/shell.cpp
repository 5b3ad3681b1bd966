#include "app/features/notes/note.h"
