/*
 * Builds the stopwatch, wave, swimmer and lettering as cairo paths from plain proportions, so one
 * set of shapes serves pictures of different sizes. The public drawing functions save the cairo
 * state, set their own line width, caps or transforms, paint in the source colour already set, and
 * restore the state on the way out. The lettering runs from a table: each entry pairs a function
 * that only adds a path with a relative width, and the word loop supplies the box, strokes the
 * path and moves on. The width calculation reads the same table, so measuring and drawing agree.
 */
#include "korva_motifs.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace korva_drawings {
namespace {

constexpr double kPi = std::numbers::pi;

// Letters are drawn along their centre lines with round ends; insetting the lines by half
// the stroke keeps every letter inside its box.
struct LetterBox {
    double left;
    double top;
    double width;
    double height;
    // Half the stroke width, as word_korva passes it.
    double inset;

    // These give the centre-line limits, not the box edges. At height 112 and stroke 24 the inset
    // is 12, so a box from 560 to 672 has its lines between 572 and 660.
    double l() const { return left + inset; }
    double r() const { return left + width - inset; }
    double t() const { return top + inset; }
    double b() const { return top + height - inset; }
    double cx() const { return left + width / 2; }
};

void letter_k(cairo_t* cr, const LetterBox& box) {
    cairo_move_to(cr, box.l(), box.t());
    cairo_line_to(cr, box.l(), box.b());
    const double joint_y = box.top + box.height * 0.56;
    cairo_move_to(cr, box.r(), box.t());
    // The arm stops just right of the stem's centre line, inside the stem's stroke, so its round
    // end does not show on the far side.
    cairo_line_to(cr, box.l() + box.inset * 0.4, joint_y);
    cairo_move_to(cr, box.l() + box.width * 0.28, box.top + box.height * 0.44);
    cairo_line_to(cr, box.r(), box.b());
}

void letter_o(cairo_t* cr, const LetterBox& box) {
    cairo_new_sub_path(cr);
    // The radius comes from the height alone, so the O fills its box only while its width in
    // kKorva is 1.00.
    cairo_arc(cr, box.cx(), box.top + box.height / 2, box.height / 2 - box.inset, 0, 2 * kPi);
}

void letter_r(cairo_t* cr, const LetterBox& box) {
    const double bowl_bottom = box.top + box.height * 0.56;
    const double bowl_radius = (bowl_bottom - box.t()) / 2;
    const double bowl_x = box.r() - bowl_radius;
    cairo_move_to(cr, box.l(), box.b());
    cairo_line_to(cr, box.l(), box.t());
    cairo_line_to(cr, bowl_x, box.t());
    // Angles grow clockwise because y points down: the arc runs from the top of the bowl through
    // its rightmost point, r(), to bowl_bottom.
    cairo_arc(cr, bowl_x, box.t() + bowl_radius, bowl_radius, -kPi / 2, kPi / 2);
    cairo_line_to(cr, box.l(), bowl_bottom);
    cairo_move_to(cr, box.l() + box.width * 0.42, bowl_bottom);
    cairo_line_to(cr, box.r(), box.b());
}

void letter_v(cairo_t* cr, const LetterBox& box) {
    cairo_move_to(cr, box.l(), box.t());
    cairo_line_to(cr, box.cx(), box.b());
    cairo_line_to(cr, box.r(), box.t());
}

void letter_a(cairo_t* cr, const LetterBox& box) {
    cairo_move_to(cr, box.l(), box.b());
    cairo_line_to(cr, box.cx(), box.t());
    cairo_line_to(cr, box.r(), box.b());
    // The bar meets both legs: interpolate their x at the bar's height.
    const double bar_y = box.top + box.height * 0.66;
    // With height 112 and stroke 24 the bar lies 61.92 below t() out of 88, so `along` is about
    // 0.70 and the bar reaches 70% of the half width to each side.
    const double along = (bar_y - box.t()) / (box.b() - box.t());
    const double half = (box.cx() - box.l()) * along;
    cairo_move_to(cr, box.cx() - half, bar_y);
    cairo_line_to(cr, box.cx() + half, bar_y);
}

using LetterPainter = void (*)(cairo_t*, const LetterBox&);

struct Letter {
    LetterPainter paint;
    double width;  // in letter heights
};

constexpr Letter kKorva[] = {
    {letter_k, 0.70}, {letter_o, 1.00}, {letter_r, 0.70}, {letter_v, 0.84}, {letter_a, 0.84},
};
constexpr double kLetterGap = 0.20;  // in letter heights

}  // namespace

void stopwatch_case(cairo_t* cr, Point centre, double radius, double stroke) {
    cairo_save(cr);
    cairo_set_line_width(cr, stroke);
    // Without a new sub-path cairo_arc would draw a line from any current point to the start of
    // the ring.
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * kPi);
    cairo_stroke(cr);

    // The crown: a stem through the top of the case and a wider cap on it.
    const double stem_width = radius * 0.17;
    const double stem_top = centre.y - radius * 1.16;
    // The stem runs from 1.16 down to 0.96 radii, so its lower end sinks into the ring and leaves
    // no gap.
    cairo_rectangle(cr, centre.x - stem_width / 2, stem_top, stem_width, radius * 0.2);
    const double cap_width = radius * 0.42;
    const double cap_height = radius * 0.12;
    cairo_rectangle(cr, centre.x - cap_width / 2, stem_top - cap_height, cap_width, cap_height);
    cairo_fill(cr);

    // The pusher at one o'clock, square to the case.
    cairo_translate(cr, centre.x, centre.y);
    // The origin is now the centre, so a bar drawn straight up turns 45 degrees clockwise around
    // the case. Its inner end, at 0.97 radii, overlaps the ring.
    cairo_rotate(cr, kPi / 4);
    cairo_rectangle(cr, -stem_width / 2, -radius * 1.13, stem_width, radius * 0.16);
    cairo_fill(cr);
    cairo_restore(cr);
}

void wave(cairo_t* cr, double left, double right, double y, double amplitude, double length,
          double stroke) {
    cairo_save(cr);
    cairo_set_line_width(cr, stroke);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Each wavelength is drawn as 48 short lines. `length` must be positive, since a step of 0
    // would never reach `right`.
    const double step = length / 48;
    cairo_move_to(cr, left, y - amplitude);
    // The extra half step keeps the last point when rounding has pushed x slightly past `right`;
    // the line can therefore end up to half a step beyond it.
    for (double x = left + step; x <= right + step / 2; x += step) {
        cairo_line_to(cr, x, y - amplitude * std::cos(2 * kPi * (x - left) / length));
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void swimmer(cairo_t* cr, Point head, double scale) {
    cairo_save(cr);
    // From here the head's centre is the origin and negative y is up. The scale also applies to
    // line widths: 28 at scale 0.1 paints 2.8 units.
    cairo_translate(cr, head.x, head.y);
    cairo_scale(cr, scale, scale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 30, 0, 2 * kPi);
    cairo_fill(cr);

    // Body and trailing leg lie low in the water; the wave drawn after them hides part.
    cairo_set_line_width(cr, 28);
    cairo_move_to(cr, -50, 50);
    cairo_line_to(cr, -185, 70);
    cairo_stroke(cr);

    // The recovering arm: from the shoulder up over the head and forward into the water.
    cairo_set_line_width(cr, 22);
    cairo_move_to(cr, -44, 36);
    cairo_curve_to(cr, -50, -86, 92, -112, 124, -14);
    cairo_line_to(cr, 132, 26);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The stroke does not change the result, because the letters are inset by half of it and stay in
// their boxes.
double word_korva_width(double height, double /*stroke*/) {
    double width = 0;
    for (const Letter& letter : kKorva) {
        width += letter.width * height;
    }
    return width + kLetterGap * height * (std::size(kKorva) - 1);
}

double word_korva(cairo_t* cr, Point origin, double height, double stroke) {
    cairo_save(cr);
    cairo_set_line_width(cr, stroke);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    double x = origin.x;
    for (const Letter& letter : kKorva) {
        const LetterBox box{x, origin.y - height, letter.width * height, height, stroke / 2};
        letter.paint(cr, box);
        // Stroking also clears the path, so the next letter starts empty.
        cairo_stroke(cr);
        x += (letter.width + kLetterGap) * height;
    }
    cairo_restore(cr);
    // The loop adds a gap after the last letter too; it is taken off here to match
    // word_korva_width.
    return x - kLetterGap * height - origin.x;
}

}  // namespace korva_drawings
