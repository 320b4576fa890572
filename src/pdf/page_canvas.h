#pragma once
// The drawing surface that a page callback receives at the beginning of each page. It keeps
// what is drawn as simple operations, which the renderer puts beneath the page's tables.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdf/drawing.h"

namespace tebrio::pdf {

struct Metadata {
    std::string author;
    std::string subject;
    std::string title;
    bool operator==(const Metadata&) const = default;
};

using CanvasOp = std::variant<LineOp, ImageOp>;

struct Decoration {
    std::optional<Metadata> metadata;  // as last set on the page
    std::vector<CanvasOp> ops;
    bool operator==(const Decoration&) const = default;
};

class PageCanvas {
  public:
    // `is_face` tells whether a face of that name has been registered.
    explicit PageCanvas(std::function<bool(const std::string&)> is_face);

    void set_metadata(const std::string& author, const std::string& subject,
                      const std::string& title);
    void save_state();
    // Throws std::logic_error without a matching save_state.
    void restore_state();
    void set_stroke_colour(Colour colour);
    void set_line_width(double width);
    // Throws pdf::Error when no face of that name has been registered.
    void set_font(const std::string& face, double size);
    void line(double x0, double y0, double x1, double y1);
    // The PNG is decoded when the page is written; a failure then names the file.
    void draw_png(std::shared_ptr<const std::string> png, double x, double y, double width,
                  double height);
    void draw_image(std::shared_ptr<const Image> image, double x, double y, double width,
                    double height);

    const Decoration& decoration() const { return decoration_; }

  private:
    struct State {
        Colour stroke = kBlack;
        double line_width = 1;  // the PDF default
        std::string face;
        double font_size = 0;
    };

    std::function<bool(const std::string&)> is_face_;
    State state_;
    std::vector<State> saved_;
    Decoration decoration_;
};

}  // namespace tebrio::pdf
