#pragma once
// The card-sheet logo: a 700 x 700 RGBA PNG, Adam7-interlaced, on a transparent background
// whose fully transparent pixels are white.
// The GUI library adds getImage, getBitmap and getIcon (modules/main/korva_images.h).

#include <memory>
#include <string>

#include "pdf/image.h"

namespace tebrio::korva_logo {

// The bytes of the PNG file; every call gives a copy of its own.
std::string getData();

// The same picture on white, encoded when the program was built, ready to embed in a PDF.
// One object for the whole run.
std::shared_ptr<const pdf::Image> image();

}  // namespace tebrio::korva_logo
