#pragma once
// One compressor of zlib streams (what /FlateDecode undoes), made once and used for stream
// after stream: its tables are allocated once.

#include <string>
#include <string_view>

struct libdeflate_compressor;

namespace tebrio::pdf {

class Deflater {
  public:
    // From 1, the fastest, to 12, the smallest.
    static constexpr int kFastest = 1;
    static constexpr int kDefault = 6;
    static constexpr int kSmallest = 12;

    // Throws pdf::Error when there is no memory for it.
    explicit Deflater(int level = kDefault);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The zlib stream of `data`. Throws pdf::Error.
    std::string compress(std::string_view data);

  private:
    libdeflate_compressor* compressor_;
    // Room for the largest stream yet: a page's stream keeps only the bytes it takes, which
    // matters with hundreds of them on their way to the file.
    std::string room_;
};

}  // namespace tebrio::pdf
