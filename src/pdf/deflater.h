#pragma once
// One zlib compressor, reset for every stream instead of set up anew: its tables and
// windows are allocated once.

#include <string>
#include <string_view>

#include <zlib.h>

namespace tebrio::pdf {

class Deflater {
  public:
    explicit Deflater(int level = Z_DEFAULT_COMPRESSION);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The zlib stream of `data` (what /FlateDecode undoes). Throws pdf::Error.
    std::string compress(std::string_view data);

  private:
    z_stream stream_{};
};

}  // namespace tebrio::pdf
