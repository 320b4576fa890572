#pragma once
// A face as the file embeds it: the subset of the face once, drawn by up to two fonts. The
// one-byte codes go to a simple TrueType font (symbolic, its glyphs found through the
// subset's own cmap, its widths by code); the codes from 256 on to a Type 0 font over a
// CID-keyed TrueType font, its two-byte codes read as CIDs (Identity-H, which every reader
// knows), with a map from CID to glyph and the widths by CID. Each font has a ToUnicode map
// from code to characters, so that text extraction gives back the very text.

#include <string>

#include "pdf/drawing.h"

namespace tebrio::pdf {

class Deflater;
class FontFile;
class ObjectWriter;

// Appends the resource name of `face`'s font for its one-byte codes or for its two-byte ones.
void append_font_name(std::string& out, FaceId face, bool two_byte);

// Writes the font objects of `face`, the simple font under the object number `font`, and
// gives the font resource entries that name them. Throws pdf::Error.
std::string embed_font(const FontFile& face, FaceId id, int font, ObjectWriter& writer,
                       Deflater& deflater);

}  // namespace tebrio::pdf
