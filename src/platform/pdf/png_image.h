#pragma once

#include <string>

#include "platform/pdf/cairo_handles.h"

namespace tebrio::pdf {

// Decodes PNG bytes (any colour type, interlaced or not) into an opaque image surface: the
// picture as printed on white paper, its transparent parts white. Throws pdf::Error when the
// bytes are not a readable PNG.
//
// Opaque because cairo's PDF surface scans the pixels of a translucent image for its kind
// of transparency each time a page paints it, which costs more than all the rest of a page;
// an opaque image also needs no soft mask in the file.
SurfacePtr decode_png(const std::string& png);

}  // namespace tebrio::pdf
