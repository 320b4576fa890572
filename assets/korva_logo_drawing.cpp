// The card-sheet logo: a stopwatch whose face holds a swimmer in the waves, over the word
// KORVA. It is printed only 55 pt wide, next to the card texts, so it keeps to a few thick
// strokes in light blues and leaves the background transparent.

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "korva_drawings.h"
#include "korva_motifs.h"

namespace korva_drawings {
namespace {

void set_rgb(cairo_t* cr, unsigned rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                         (rgb & 0xff) / 255.0);
}

constexpr unsigned kCase = 0x5b9bd5;
constexpr unsigned kFigure = 0x3a7bbf;
constexpr unsigned kWaveNear = 0x7db6e6;
constexpr unsigned kWaveFar = 0xa8d0f0;

constexpr Point kCentre{350, 292};
constexpr double kRadius = 200;
constexpr double kCaseStroke = 26;

void minute_marks(cairo_t* cr) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Only the top of the dial is marked; the swimmer and the water take the rest.
    struct Mark {
        double angle;
        double length;
    };
    constexpr double kTop = -std::numbers::pi / 2;
    constexpr double kHour = std::numbers::pi / 6;
    for (const Mark mark : {Mark{kTop - kHour, 14}, Mark{kTop, 26}, Mark{kTop + kHour, 14}}) {
        const double cos_a = std::cos(mark.angle);
        const double sin_a = std::sin(mark.angle);
        const double outer = kRadius - 34;
        const double inner = outer - mark.length;
        cairo_set_line_width(cr, 14);
        cairo_move_to(cr, kCentre.x + cos_a * outer, kCentre.y + sin_a * outer);
        cairo_line_to(cr, kCentre.x + cos_a * inner, kCentre.y + sin_a * inner);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void dial(cairo_t* cr) {
    cairo_save(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, kCentre.x, kCentre.y, kRadius - kCaseStroke / 2 - 10, 0, 2 * std::numbers::pi);
    cairo_clip(cr);

    set_rgb(cr, kFigure);
    minute_marks(cr);
    swimmer(cr, {kCentre.x + 22, kCentre.y + 24}, 0.95);

    const double left = kCentre.x - kRadius;
    const double right = kCentre.x + kRadius;
    set_rgb(cr, kWaveNear);
    wave(cr, left, right, kCentre.y + 92, 13, 104, 20);
    set_rgb(cr, kWaveFar);
    wave(cr, left - 52, right, kCentre.y + 142, 13, 104, 18);
    cairo_restore(cr);
}

}  // namespace

void draw_logo(cairo_t* cr) {
    set_rgb(cr, kCase);
    stopwatch_case(cr, kCentre, kRadius, kCaseStroke);
    dial(cr);

    constexpr double kLetterHeight = 112;
    constexpr double kLetterStroke = 24;
    const double width = word_korva_width(kLetterHeight, kLetterStroke);
    set_rgb(cr, kFigure);
    word_korva(cr, {(kLogoSize - width) / 2, 672}, kLetterHeight, kLetterStroke);
}

}  // namespace korva_drawings
