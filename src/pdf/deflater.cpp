#include "pdf/deflater.h"

#include "pdf/error.h"
#include "platform/translate.h"

namespace tebrio::pdf {

Deflater::Deflater(int level) {
    if (deflateInit(&stream_, level) != Z_OK) {
        throw Error(tr("the compressor cannot start (out of memory)"));
    }
}

Deflater::~Deflater() {
    deflateEnd(&stream_);
}

std::string Deflater::compress(std::string_view data) {
    if (deflateReset(&stream_) != Z_OK) {
        throw Error(tr("the compressor cannot be reset"));
    }
    std::string out(deflateBound(&stream_, static_cast<uLong>(data.size())), '\0');
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream_.avail_in = static_cast<uInt>(data.size());
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    // deflateBound leaves room for the whole stream, so one call finishes it.
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) {
        throw Error(tr("compressing a stream failed"));
    }
    out.resize(stream_.total_out);
    return out;
}

}  // namespace tebrio::pdf
