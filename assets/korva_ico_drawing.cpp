// The application icon: the logo's stopwatch and swimmer, white on a blue square. A window
// icon is seen at 16 to 48 pixels, so the word is left out and the strokes are thicker.

#include <numbers>

#include "korva_drawings.h"
#include "korva_motifs.h"

namespace korva_drawings {

void draw_icon(cairo_t* cr) {
    cairo_pattern_t* const sky = cairo_pattern_create_linear(0, 0, 0, kIconSize);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0x3a / 255.0, 0x8c / 255.0, 0xd6 / 255.0);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0x1c / 255.0, 0x5a / 255.0, 0x9c / 255.0);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    const Point centre{24, 26.5};
    constexpr double kRadius = 17;
    cairo_set_source_rgb(cr, 1, 1, 1);
    stopwatch_case(cr, centre, kRadius, 3.2);

    cairo_save(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, kRadius - 2.4, 0, 2 * std::numbers::pi);
    cairo_clip(cr);
    swimmer(cr, {centre.x + 2, centre.y + 1.4}, 0.1);
    cairo_set_source_rgb(cr, 0xb8 / 255.0, 0xe0 / 255.0, 0xff / 255.0);
    wave(cr, centre.x - kRadius, centre.x + kRadius, centre.y + 9, 1.3, 9.5, 2.2);
    cairo_restore(cr);
}

}  // namespace korva_drawings
