#pragma once
// A face as the file embeds it: a Type 0 font over a CID-keyed TrueType font with our own
// one- and two-byte codes (an embedded CMap gives each code its CID), the subset of the face, the
// map from code to glyph, the widths by code and a ToUnicode map from code to character, so that
// text extraction gives back the very text.

namespace tebrio::pdf {

class Deflater;
class FontFile;
class ObjectWriter;

// Writes the font objects of `face` under the object number `font` that the pages name.
// Throws pdf::Error.
void embed_font(const FontFile& face, int font, ObjectWriter& writer, Deflater& deflater);

}  // namespace tebrio::pdf
