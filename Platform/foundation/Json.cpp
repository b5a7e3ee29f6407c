#include "Platform/foundation/Json.h"

// The one compiled copy of what Json.h declares.
KESTRAMOND_JSON_INSTANCES()
