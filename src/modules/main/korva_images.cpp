#include "modules/main/korva_images.h"

#include <wx/mstream.h>

#include <string>

#include "specific_classes/korva_ico.h"
#include "specific_classes/korva_logo.h"

namespace tebrio {
namespace {

// The icon is made while the main window starts, which may come before anything has
// called wxInitAllImageHandlers, so the PNG handler is registered here when missing.
wxImage image_from_png(const std::string& png) {
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxMemoryInputStream stream(png.data(), png.size());
    return wxImage(stream, wxBITMAP_TYPE_PNG);
}

wxIcon icon_from_bitmap(const wxBitmap& bitmap) {
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

}  // namespace

namespace korva_ico {

wxImage getImage() {
    return image_from_png(getData());
}
wxBitmap getBitmap() {
    return wxBitmap(getImage());
}
wxIcon getIcon() {
    return icon_from_bitmap(getBitmap());
}

}  // namespace korva_ico

namespace korva_logo {

wxImage getImage() {
    return image_from_png(getData());
}
wxBitmap getBitmap() {
    return wxBitmap(getImage());
}
wxIcon getIcon() {
    return icon_from_bitmap(getBitmap());
}

}  // namespace korva_logo
}  // namespace tebrio
