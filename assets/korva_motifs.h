#pragma once
// Motifs that the icon and the logo share, drawn in the caller's current source colour
// and coordinate system.

#include <cairo.h>

namespace korva_drawings {

struct Point {
    double x;
    double y;
};

// A stopwatch case: a ring round `centre` with the crown on top and a pusher at one o'clock.
void stopwatch_case(cairo_t* cr, Point centre, double radius, double stroke);

// A wave line from `left` to `right` around height `y`, starting on a crest.
void wave(cairo_t* cr, double left, double right, double y, double amplitude, double length,
          double stroke);

// A crawl swimmer heading right, the recovering arm arched over the head. `scale` 1 makes
// a figure about 300 units wide with a head of radius 30.
void swimmer(cairo_t* cr, Point head, double scale);

// The word KORVA in stroked capitals, `height` tall, its left edge at `origin.x` and its
// baseline at `origin.y`; returns the width it took.
double word_korva(cairo_t* cr, Point origin, double height, double stroke);

// The width word_korva takes for these measures, so callers can centre it.
double word_korva_width(double height, double stroke);

}  // namespace korva_drawings
