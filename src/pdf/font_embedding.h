#pragma once
// A face as the file embeds it: a Type 0 font over a CID-keyed TrueType font, its two-byte
// codes read as CIDs (Identity-H, which every reader knows), the subset of the face, the map
// from CID to glyph, the widths by CID and a ToUnicode map from code to characters, so that
// text extraction gives back the very text.

namespace tebrio::pdf {

class Deflater;
class FontFile;
class ObjectWriter;

// Writes the font objects of `face` under the object number `font` that the pages name.
// Throws pdf::Error.
void embed_font(const FontFile& face, int font, ObjectWriter& writer, Deflater& deflater);

}  // namespace tebrio::pdf
