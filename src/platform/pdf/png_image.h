#pragma once

#include <string>

#include "platform/pdf/cairo_handles.h"

namespace tebrio::pdf {

// Decodes PNG bytes (any colour type, interlaced or not) into an image surface. Throws
// pdf::Error when the bytes are not a readable PNG.
SurfacePtr decode_png(const std::string& png);

}  // namespace tebrio::pdf
