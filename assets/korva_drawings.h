#pragma once
// The two pictures of the program, drawn with cairo. The image generator in tools/ paints
// them onto surfaces of the right size and writes the PNG files the program embeds.

#include <cairo.h>

namespace korva_drawings {

inline constexpr int kIconSize = 48;
inline constexpr int kLogoSize = 700;

// Paints the application icon onto a kIconSize square; it covers every pixel.
void draw_icon(cairo_t* cr);

// Paints the card-sheet logo onto a kLogoSize square of transparent pixels.
void draw_logo(cairo_t* cr);

}  // namespace korva_drawings
