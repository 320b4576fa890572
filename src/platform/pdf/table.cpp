#include "platform/pdf/table.h"
