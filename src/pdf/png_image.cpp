/*
 * Decodes a PNG into 8-bit RGB laid over white and compresses it again for a PDF image.
 * decode_png_on_white() walks the chunks, joins the image data, inflates it to the exact size the
 * header implies, undoes the row filters in place and lets a Decoder set the pixels, pass by pass
 * when the picture is interlaced. Palette and transparency stay views into the caller's string, so
 * that string must live until decoding ends. Malformed input ends in unreadable(), which throws;
 * chunk checksums are not compared.
 */
#include "pdf/png_image.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "pdf/deflater.h"
#include "pdf/error.h"
#include "platform/translate.h"

namespace tebrio::pdf {
namespace {

// Callers mark their reason with tr_noop, and the translation is looked up only here.
[[noreturn]] void unreadable(const char* why) {
    throw Error(format_translated("the image is not a readable PNG ({})", tr(why)));
}

// The bytes 00 00 01 2C give 300. Each goes through unsigned char first, since a signed char of
// 0x80 or more would smear its sign over the higher bytes. The caller makes sure that four bytes
// are there.
std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

struct Header {
    std::uint32_t width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    // Colour 3 has one channel because it stores an index into the palette. The default stands for
    // colour 6, the only other value check_header() lets through.
    int channels() const {
        switch (colour) {
            case 0:
            case 3:
                return 1;
            case 2:
                return 3;
            case 4:
                return 2;
            default:
                return 4;
        }
    }
    // Rounded up to whole bytes: 10 pixels of one channel at depth 1 need (10 + 7) / 8 = 2 bytes.
    // The filter byte before each row is not counted.
    std::size_t row_bytes(std::uint32_t pixels) const {
        return (static_cast<std::size_t>(pixels) * channels() * depth + 7) / 8;
    }
};

// Has to run before the sizes are used: row lengths, shifts and the output buffer are all derived
// from these fields. A side may be 1 to 32768 pixels, and each colour type accepts only its own
// depths.
void check_header(const Header& h) {
    const bool depth_ok =
        (h.colour == 0 &&
         (h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8 || h.depth == 16)) ||
        (h.colour == 3 && (h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8)) ||
        ((h.colour == 2 || h.colour == 4 || h.colour == 6) && (h.depth == 8 || h.depth == 16));
    if (h.width == 0 || h.height == 0 || h.width > 1u << 15 || h.height > 1u << 15) {
        unreadable(tr_noop("its size is out of range"));
    }
    if (!depth_ok || h.interlace > 1) {
        unreadable(tr_noop("unknown colour type or bit depth"));
    }
}

std::string inflate_all(std::string_view data, std::size_t expected) {
    std::string out(expected, '\0');
    // Zeroed, so that zlib uses its default allocator.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        unreadable(tr_noop("out of memory"));
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    // Read before inflateEnd(), which in turn comes before the check, so that a throw does not
    // leak zlib's state.
    const std::size_t produced = z.total_out;
    inflateEnd(&z);
    // Z_BUF_ERROR means that the output was full or the input used up before the end of the stream
    // was seen. It is accepted when exactly the expected bytes came out, so surplus data after a
    // complete picture does no harm, while a short one is refused.
    if ((status != Z_STREAM_END && status != Z_BUF_ERROR) || produced != expected) {
        unreadable(tr_noop("its image data is damaged or cut short"));
    }
    return out;
}

// Undoes the row filters of one pass in place; `rows` follow one another, each led by its
// filter byte.
void unfilter(unsigned char* data, std::size_t row_bytes, std::uint32_t rows, std::size_t bpp) {
    // No row lies above the first one of a pass, so its upper neighbours count as 0. Interlaced
    // passes are filtered separately, hence one call for each.
    const unsigned char* previous = nullptr;
    for (std::uint32_t r = 0; r < rows; ++r) {
        unsigned char* row = data + r * (row_bytes + 1);
        const int filter = row[0];
        unsigned char* x = row + 1;
        for (std::size_t i = 0; i < row_bytes; ++i) {
            // a is the byte one pixel to the left, b the one above and c the one above left. They
            // must already be unfiltered, which is why rows go from top to bottom and bytes from
            // left to right.
            const int a = i >= bpp ? x[i - bpp] : 0;
            const int b = previous ? previous[i] : 0;
            const int c = previous && i >= bpp ? previous[i - bpp] : 0;
            int add = 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    add = a;
                    break;
                case 2:
                    add = b;
                    break;
                case 3:
                    // Summed as int, so 200 and 100 give 150 instead of wrapping first.
                    add = (a + b) / 2;
                    break;
                case 4: {
                    const int p = a + b - c;
                    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    // Picks the neighbour closest to p, with ties going to a, then b. With a = 10,
                    // b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is added.
                    add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default:
                    unreadable(tr_noop("unknown row filter"));
            }
            // The sum wraps at 256, as the filter is defined: 250 + 10 gives 4.
            x[i] = static_cast<unsigned char>(x[i] + add);
        }
        previous = x;
    }
}

// Collects the pixels of one or more passes into a single RGB buffer. It expects rows already
// unfiltered, and it keeps views of the palette and transparency, whose bytes must outlive it.
class Decoder {
  public:
    Decoder(const Header& header, std::string_view palette, std::string_view transparency)
        : h_(header), palette_(palette), trns_(transparency) {
        out_.width = static_cast<int>(h_.width);
        out_.height = static_cast<int>(h_.height);
        out_.samples.assign(static_cast<std::size_t>(h_.width) * h_.height * 3, '\0');
    }

    // One pass (the whole picture when not interlaced), its pixels at (x0 + i * dx, y0 + j * dy).
    void pass(const unsigned char* rows, std::uint32_t width, std::uint32_t height,
              std::uint32_t x0, std::uint32_t y0, std::uint32_t dx, std::uint32_t dy) {
        const std::size_t row_bytes = h_.row_bytes(width);
        for (std::uint32_t j = 0; j < height; ++j) {
            // Steps over the filter byte that still leads each row.
            const unsigned char* row = rows + j * (row_bytes + 1) + 1;
            for (std::uint32_t i = 0; i < width; ++i) {
                put(row, i, x0 + i * dx, y0 + j * dy);
            }
        }
    }

    // Moves the buffer out, so it is called once, after the last pass.
    RgbPixels take() { return std::move(out_); }

  private:
    // The sample `index` of a row, at the file's depth.
    unsigned sample(const unsigned char* row, std::size_t index) const {
        switch (h_.depth) {
            case 16:
                return static_cast<unsigned>(row[2 * index] << 8 | row[2 * index + 1]);
            case 8:
                return row[index];
            default: {
                const std::size_t bit = index * h_.depth;
                // Low depths are packed from the high bits down. At depth 2, sample 5 starts at
                // bit 10, so it lies in byte 1 and is shifted right by 8 - 2 - 2 = 4.
                const unsigned shift = 8 - h_.depth - bit % 8;
                return (row[bit / 8] >> shift) & ((1u << h_.depth) - 1);
            }
        }
    }
    // A sample brought to 8 bits: high byte of 16, low depths spread over 0..255.
    unsigned eight(unsigned value) const {
        if (h_.depth == 16) {
            return value >> 8;
        }
        // The highest value of the depth maps to 255: at depth 2 the samples 0, 1, 2, 3 become 0,
        // 85, 170, 255.
        return h_.depth == 8 ? value : value * 255 / ((1u << h_.depth) - 1);
    }

    void put(const unsigned char* row, std::uint32_t i, std::uint32_t x, std::uint32_t y) {
        const std::size_t first = static_cast<std::size_t>(i) * h_.channels();
        unsigned r = 0, g = 0, b = 0, a = 255;
        switch (h_.colour) {
            case 0: {
                const unsigned v = sample(row, first);
                r = g = b = eight(v);
                // The transparent grey is compared at the file's depth, before reduction to 8
                // bits. Otherwise 0x1234 and 0x12FF, which share a high byte, would both vanish.
                if (trns_.size() >= 2 &&
                    v == (static_cast<unsigned>(static_cast<unsigned char>(trns_[0])) << 8 |
                          static_cast<unsigned char>(trns_[1]))) {
                    a = 0;
                }
                break;
            }
            case 2: {
                const unsigned vr = sample(row, first), vg = sample(row, first + 1),
                               vb = sample(row, first + 2);
                r = eight(vr);
                g = eight(vg);
                b = eight(vb);
                if (trns_.size() >= 6) {
                    const auto key = [&](int k) {
                        return static_cast<unsigned>(static_cast<unsigned char>(trns_[2 * k]) << 8 |
                                                     static_cast<unsigned char>(trns_[2 * k + 1]));
                    };
                    // All three samples must match, again at the file's own depth.
                    if (vr == key(0) && vg == key(1) && vb == key(2)) {
                        a = 0;
                    }
                }
                break;
            }
            case 3: {
                const unsigned index = sample(row, first);
                // Checks the last of the entry's three bytes: a palette of 6 bytes holds entries 0
                // and 1, and index 2 would reach byte 8. The index is used as read, not spread to
                // 8 bits.
                if (3 * index + 2 >= palette_.size()) {
                    unreadable(tr_noop("a colour index beyond its palette"));
                }
                r = static_cast<unsigned char>(palette_[3 * index]);
                g = static_cast<unsigned char>(palette_[3 * index + 1]);
                b = static_cast<unsigned char>(palette_[3 * index + 2]);
                // The transparency list may be shorter than the palette; the entries beyond it
                // stay opaque.
                if (index < trns_.size()) {
                    a = static_cast<unsigned char>(trns_[index]);
                }
                break;
            }
            case 4:
                r = g = b = eight(sample(row, first));
                a = eight(sample(row, first + 1));
                break;
            default:
                r = eight(sample(row, first));
                g = eight(sample(row, first + 1));
                b = eight(sample(row, first + 2));
                a = eight(sample(row, first + 3));
                break;
        }
        // x and y are places in the full picture, so the row length is the header's width even
        // while a narrower pass is drawn.
        unsigned char* pixel = reinterpret_cast<unsigned char*>(out_.samples.data()) +
                               (static_cast<std::size_t>(y) * h_.width + x) * 3;
        pixel[0] = on_white(r, a);
        pixel[1] = on_white(g, a);
        pixel[2] = on_white(b, a);
    }

    // Premultiplied with the rounding of a premultiplying renderer, then over white.
    static unsigned char on_white(unsigned colour, unsigned alpha) {
        if (alpha == 255) {
            return static_cast<unsigned char>(colour);
        }
        // Divides by 255 with rounding, using shifts alone. Colour 100 at alpha 128 gives t =
        // 12928 and a premultiplied 50, and the white behind adds 127, which makes 177. Alpha 0
        // gives plain white.
        const unsigned t = alpha * colour + 0x80;
        const unsigned premultiplied = (t + (t >> 8)) >> 8;
        return static_cast<unsigned char>(premultiplied + 255 - alpha);
    }

    Header h_;
    std::string_view palette_;
    std::string_view trns_;
    RgbPixels out_;
};

// The first pixel of an interlaced pass and its steps across and down.
struct Pass {
    std::uint32_t x0, y0, dx, dy;
};
// The order is that of the passes in the data, so both the sizes and the decoding must walk it as
// it stands.
constexpr std::array<Pass, 7> kAdam7{{{0, 0, 8, 8},
                                      {4, 0, 8, 8},
                                      {0, 4, 4, 8},
                                      {2, 0, 4, 4},
                                      {0, 2, 2, 4},
                                      {1, 0, 2, 2},
                                      {0, 1, 1, 2}}};

// Counts the pixels of a pass along one side, rounded up: with 20 pixels, start 4 and step 8 it is
// (16 + 7) / 8 = 2, at 4 and 12. The comparison keeps the unsigned subtraction from wrapping when
// the side ends before the start.
std::uint32_t pass_size(std::uint32_t full, std::uint32_t start, std::uint32_t step) {
    return full > start ? (full - start + step - 1) / step : 0;
}

}  // namespace

RgbPixels decode_png_on_white(const std::string& png) {
    const std::string_view bytes(png);
    if (bytes.size() < 8 || bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        unreadable(tr_noop("no PNG signature"));
    }
    Header header;
    bool have_header = false;
    std::string_view palette, transparency;
    std::string data;
    std::size_t at = 8;
    for (;;) {
        // A chunk takes at least 12 bytes: length, type and checksum. Running out of them before
        // IEND is an error, so a file without its end chunk is refused.
        if (bytes.size() - at < 12) {
            unreadable(tr_noop("cut short"));
        }
        const std::uint32_t length = big_endian(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        // Compared by subtraction, so that a huge length cannot overflow a sum. The check above
        // guarantees that the right side is not negative.
        if (length > bytes.size() - at - 12) {
            unreadable(tr_noop("cut short"));
        }
        const std::string_view body = bytes.substr(at + 8, length);
        at += 12 + length;
        // An IHDR of another length is not taken as a header; at the start of the file it leads to
        // the "no header" error below.
        if (type == "IHDR" && length == 13) {
            header.width = big_endian(body, 0);
            header.height = big_endian(body, 4);
            header.depth = static_cast<unsigned char>(body[8]);
            header.colour = static_cast<unsigned char>(body[9]);
            header.interlace = static_cast<unsigned char>(body[12]);
            check_header(header);
            have_header = true;
        } else if (!have_header) {
            unreadable(tr_noop("no header"));
        } else if (type == "PLTE") {
            palette = body;
        } else if (type == "tRNS") {
            transparency = body;
        } else if (type == "IDAT") {
            // The image data is one zlib stream that may be split over several chunks at any byte,
            // so it is joined before inflating. Chunk types not named here are skipped.
            data.append(body);
        } else if (type == "IEND") {
            break;
        }
    }
    if (header.colour == 3 && palette.empty()) {
        unreadable(tr_noop("no palette"));
    }
    // The distance to the left neighbour in bytes: 6 for RGB at depth 16, and at least 1 where
    // several pixels share a byte.
    const std::size_t bpp = std::max<std::size_t>(1, header.channels() * header.depth / 8);
    std::size_t total = 0;
    const auto pass_bytes = [&](std::uint32_t w, std::uint32_t h) {
        // An empty pass has no rows and so no filter bytes; counting them would make the expected
        // size too large.
        return w == 0 || h == 0 ? 0 : h * (header.row_bytes(w) + 1);
    };
    if (header.interlace == 0) {
        total = pass_bytes(header.width, header.height);
    } else {
        for (const Pass& p : kAdam7) {
            total += pass_bytes(pass_size(header.width, p.x0, p.dx),
                                pass_size(header.height, p.y0, p.dy));
        }
    }
    // The exact length is what keeps the row walks below inside the buffer. A file without image
    // data fails here too, as nothing is produced.
    std::string raw = inflate_all(data, total);
    Decoder decoder(header, palette, transparency);
    auto* base = reinterpret_cast<unsigned char*>(raw.data());
    if (header.interlace == 0) {
        unfilter(base, header.row_bytes(header.width), header.height, bpp);
        decoder.pass(base, header.width, header.height, 0, 0, 1, 1);
    } else {
        for (const Pass& p : kAdam7) {
            const std::uint32_t w = pass_size(header.width, p.x0, p.dx);
            const std::uint32_t h = pass_size(header.height, p.y0, p.dy);
            // Small pictures leave some passes empty: at 1 by 1 only the first has a pixel. `base`
            // stays put, since such a pass takes no bytes.
            if (w == 0 || h == 0) {
                continue;
            }
            unfilter(base, header.row_bytes(w), h, bpp);
            decoder.pass(base, w, h, p.x0, p.y0, p.dx, p.dy);
            // Moves on by the same count that went into the total, so each pass starts right after
            // the one before.
            base += pass_bytes(w, h);
        }
    }
    return decoder.take();
}

// The samples are compressed as plain rows of three bytes a pixel without row filters, which
// matches the DeviceRGB, 8-bit, FlateDecode entries that PdfRenderer::image() writes.
Image encode_png(const std::string& png) {
    RgbPixels pixels = decode_png_on_white(png);
    Deflater deflater;
    return {pixels.width, pixels.height, deflater.compress(pixels.samples)};
}

}  // namespace tebrio::pdf
