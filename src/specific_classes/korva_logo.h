#pragma once
// The card-sheet logo: a 700 x 700 RGBA PNG, Adam7-interlaced, on a transparent background
// whose fully transparent pixels are white.
// The GUI library adds getImage, getBitmap and getIcon (modules/main/korva_images.h).

#include <string>

namespace tebrio::korva_logo {

// The bytes of the PNG file; every call gives a copy of its own.
std::string getData();

}  // namespace tebrio::korva_logo
