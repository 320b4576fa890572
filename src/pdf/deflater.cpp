/*
 * Wraps one libdeflate compressor with a scratch buffer that grows to the largest bound asked for;
 * both are reused, so calls on one object must not overlap.
 */
#include "pdf/deflater.h"

#include <libdeflate.h>

#include "pdf/error.h"
#include "platform/translate.h"

namespace tebrio::pdf {

Deflater::Deflater(int level) : compressor_(libdeflate_alloc_compressor(level)) {
    if (compressor_ == nullptr) {
        throw Error(tr("the compressor cannot start (out of memory)"));
    }
}

Deflater::~Deflater() {
    libdeflate_free_compressor(compressor_);
}

std::string Deflater::compress(std::string_view data) {
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor_, data.size());
    if (room_.size() < bound) {
        room_.resize(bound);
    }
    // The bound leaves room for the whole stream, so nothing is left out.
    const std::size_t size =
        libdeflate_zlib_compress(compressor_, data.data(), data.size(), room_.data(), bound);
    if (size == 0) {
        throw Error(tr("compressing a stream failed"));
    }
    // Copies out only the bytes written; the buffer keeps its size for the next stream.
    return room_.substr(0, size);
}

}  // namespace tebrio::pdf
