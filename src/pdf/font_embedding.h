#pragma once
// A face as the file embeds it: the subset of the face once, drawn by up to two fonts. The
// one-byte codes go to a simple TrueType font (symbolic, its glyphs found through the
// subset's own cmap, its widths by code); the codes from 256 on to a Type 0 font over a
// CID-keyed TrueType font, its two-byte codes read as CIDs (Identity-H, which every reader
// knows), with a map from CID to glyph and the widths by CID. Each font has a ToUnicode map
// from code to characters, so that text extraction gives back the very text.

#include <cstddef>
#include <string>
#include <vector>

#include "pdf/drawing.h"
#include "pdf/font_file.h"

namespace tebrio::pdf {

class Deflater;
class FontFile;
class ObjectWriter;

// Appends the resource name of `face`'s font for its one-byte codes or for its two-byte ones.
void append_font_name(std::string& out, FaceId face, bool two_byte);

// A face's subset cut and packed ahead, while pages are still being made, for the codes the
// face had handed out then.
struct CutFace {
    std::size_t codes = 0;
    std::size_t length = 0;  // of the subset before packing
    std::string packed;
};
// `codes` is a copy of the face's codes. Throws pdf::Error.
CutFace cut_face(const FontFile& face, const std::vector<FontFile::Code>& codes,
                 Deflater& deflater);

// Writes the font objects of `face`, the simple font under the object number `font`, and
// gives the font resource entries that name them; the subset is `ahead`'s when that was cut
// for the codes the face has now. Throws pdf::Error.
std::string embed_font(const FontFile& face, FaceId id, int font, ObjectWriter& writer,
                       Deflater& deflater, const CutFace* ahead = nullptr);

}  // namespace tebrio::pdf
