#pragma once
// The two embedded pictures as the GUI toolkit's image types. The PNG bytes come from the
// core (specific_classes/korva_ico.h, korva_logo.h); these need wx's GUI library.
// Every call decodes anew and gives an object of the caller's own.

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

namespace tebrio::korva_ico {

wxImage getImage();
wxBitmap getBitmap();
wxIcon getIcon();

}  // namespace tebrio::korva_ico

namespace tebrio::korva_logo {

wxImage getImage();
wxBitmap getBitmap();
wxIcon getIcon();

}  // namespace tebrio::korva_logo
