// The batch program reaching into the window.
#include "modules/main/view.h"
