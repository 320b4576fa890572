#pragma once
// The application icon: a 48 x 48 RGBA PNG, every pixel opaque.
// The GUI library adds getImage, getBitmap and getIcon (modules/main/korva_images.h).

#include <string>

namespace tebrio::korva_ico {

// The bytes of the PNG file; every call gives a copy of its own.
std::string getData();

}  // namespace tebrio::korva_ico
