/*
 * Ties cairo's pointer types to their destroy calls, so that a std::unique_ptr gives back its
 * reference when it goes.
 */
#pragma once
// Owning handles for the cairo objects the writer makes.

#include <cairo.h>

#include <memory>

namespace tebrio::pdf {

// The pointer's type picks the overload. cairo counts references, so an object that something else
// still refers to lives on after its handle.
struct CairoRelease {
    void operator()(cairo_t* p) const { cairo_destroy(p); }
    void operator()(cairo_surface_t* p) const { cairo_surface_destroy(p); }
    void operator()(cairo_font_face_t* p) const { cairo_font_face_destroy(p); }
    void operator()(cairo_scaled_font_t* p) const { cairo_scaled_font_destroy(p); }
    void operator()(cairo_font_options_t* p) const { cairo_font_options_destroy(p); }
};

using CairoPtr = std::unique_ptr<cairo_t, CairoRelease>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoRelease>;
using FontFacePtr = std::unique_ptr<cairo_font_face_t, CairoRelease>;
using ScaledFontPtr = std::unique_ptr<cairo_scaled_font_t, CairoRelease>;
using FontOptionsPtr = std::unique_ptr<cairo_font_options_t, CairoRelease>;

}  // namespace tebrio::pdf
