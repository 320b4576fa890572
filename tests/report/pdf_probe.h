#pragma once
// Reading a written PDF back. Texts, metadata, fonts and images through poppler's tools;
// lines, image boxes and the glyphs that texts show through a small reader of the file's
// content streams, since no poppler tool reports them: it follows each page's content and the forms
// it paints, and gives every stroked segment and every image box in page coordinates (points from
// the lower-left corner).

#include <map>
#include <string>
#include <vector>

namespace tebrio::testing {

// The standard output of a command, run without a shell; throws when it does not exit with 0.
std::string output_of(const std::vector<std::string>& argv);

struct Word {
    int page = 0;                                       // from 1
    double x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // pdftotext's box: y from the top
    std::string text;
};
std::vector<Word> words_of(const std::string& pdf);

// pdfinfo's "Key: value" lines, values trimmed.
std::map<std::string, std::string> info_of(const std::string& pdf);

struct FontRow {
    std::string name, type;
    bool embedded = false;
};
std::vector<FontRow> fonts_of(const std::string& pdf);

struct ImageRow {
    int page = 0;
    std::string type;  // "image", "smask", ...
    int width = 0, height = 0;
    int object = 0;
};
std::vector<ImageRow> images_of(const std::string& pdf);

struct Segment {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double width = 0;  // in page units
    double r = 0, g = 0, b = 0;
};
// A filled axis-aligned rectangle, as thick lines may be drawn.
struct Bar {
    double x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
    double r = 0, g = 0, b = 0;

    // True when the bar draws the line from (x0, y0) to (x1, y1) at `thickness`, give or take
    // `tolerance` (the ends may stand out by half the thickness, as square caps do).
    bool draws(double x0, double y0, double x1, double y1, double thickness,
               double tolerance = 0.01) const;
};
struct ImageBox {
    double x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
    int object = 0;
};
// One glyph that a text operator shows, in the order the content draws them.
struct ShownGlyph {
    std::string font;  // the font's BaseFont, subset tag and all
    int glyph = 0;     // the glyph's number in the embedded face
    std::string text;  // what its code reads as by the font's ToUnicode map (UTF-8)
    bool operator==(const ShownGlyph&) const = default;
};
struct PageGraphics {
    std::vector<Segment> segments;  // stroked
    std::vector<Bar> bars;          // filled
    std::vector<ImageBox> images;
    std::vector<ShownGlyph> glyphs;
    int forms_painted = 0;
};
std::vector<PageGraphics> graphics_of(const std::string& pdf);

}  // namespace tebrio::testing
