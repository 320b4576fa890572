#pragma once
// A picture ready to go into the file as it stands: 8-bit RGB samples, row by row, in one
// zlib stream (what /FlateDecode undoes).

#include <string>

namespace tebrio::pdf {

struct Image {
    int width = 0;
    int height = 0;
    std::string deflated_rgb;
    bool operator==(const Image&) const = default;
};

}  // namespace tebrio::pdf
