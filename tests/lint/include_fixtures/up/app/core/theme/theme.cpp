#include "app/shared/widgets/snack_bar.h"
