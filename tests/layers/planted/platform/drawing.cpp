// The platform layer reaching for the window toolkit's GUI library.
#include <wx/frame.h>
#include <wx/log.h>
