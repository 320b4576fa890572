#include "modules/main/model.h"
