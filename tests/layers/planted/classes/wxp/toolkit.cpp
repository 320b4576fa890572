// The toolkit reaching up into the domain.
#include "specific_classes/config.h"
