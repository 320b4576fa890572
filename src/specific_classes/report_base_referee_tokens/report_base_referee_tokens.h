#pragma once
// The PDF document of one generation: A4 or US Letter with 5 mm margins, Open Sans registered from
// the program folder, a flow of tables and page breaks, written by build_file with the page
// decoration on every page.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdf/document.h"
#include "pdf/page_template.h"
#include "pdf/table.h"
#include "pdf/units.h"
#include "specific_classes/referee_tokens/choices.h"

namespace tebrio {

class Config;

namespace pdf {
class FontFile;
class PageCanvas;
}  // namespace pdf

class ReportBaseRefereeTokens {
  public:
    // The face that the decoration selects and that cell texts are set in.
    static constexpr const char* kFaceName = "Open Sans Regular";

    // The face of the program folder, read: it may be read while the championship is, and
    // given to one document. Throws GenerationError when the font file is missing or
    // unreadable.
    static std::shared_ptr<pdf::FontFile> read_face(const std::string& app_path_folder);

    // Throws GenerationError when the font file is missing or unreadable, or the orientation
    // is neither "portrait" nor "landscape". Without `face`, the face is read here.
    ReportBaseRefereeTokens(const Config& config, std::string file_name,
                            const std::string& orientation = "portrait", Paper paper = Paper::a4,
                            std::shared_ptr<pdf::FontFile> face = nullptr);
    ~ReportBaseRefereeTokens();

    // Throws GenerationError when the widths or heights do not fit the rows.
    void insert_table(std::vector<std::vector<std::string>> table,
                      std::vector<std::string> colWidths,
                      std::optional<std::vector<double>> rowHeights = std::nullopt,
                      pdf::Style style = {}, bool pagebreak = false);
    // The same table may be inserted many times; the writer then draws it once and reuses
    // the drawing. Tables of equal content are treated alike.
    void insert_table(pdf::TablePtr table, bool pagebreak = false);
    void insert_page_break();
    // Writes the whole file beside its target and renames it into place only when complete.
    // Throws GenerationError naming the file when it cannot be written. An empty flow gives
    // one page that carries only the decoration.
    void build_file();
    // Writes the pages that `pages` makes as it goes, instead of the flow, with the page
    // decoration on each; otherwise as build_file. What the source throws goes through.
    void build_file(const pdf::Document::PageSource& pages);
    // Writes `count` pages that `make` lays out on worker threads, in order, with the page
    // decoration on each; otherwise as build_file. What `make` throws goes through.
    void build_sheets(std::size_t count, const pdf::Document::SheetMaker& make,
                      const pdf::Document::TextSource& texts_ahead = {});
    // A page of `tables` laid out once, to be filled with the texts of its slots. Throws
    // GenerationError when the tables are malformed or take more than one page.
    pdf::PageTemplate page_template(const std::vector<pdf::TablePtr>& tables) const;

    // The page decoration, called at the beginning of every page: metadata, cut marks and
    // the four logos.
    void my_first_page(pdf::PageCanvas& canvas) const;

    const Config& config;
    const std::string app_path_folder;
    const std::string file_name;
    const double page_width;
    const double page_height;
    const double left_margin;
    const double right_margin;
    const double top_margin;
    const double bottom_margin;
    // What each card's rows keep of their height on A4: a Letter sheet is shorter, so its
    // cards are set closer, the texts keep their sizes.
    const double row_scale;
    // The decoration's logos: the left edges of the left and the right card's logo, from the
    // sheet's left edge; the bottom edges of the upper and the lower row of logos, from the
    // sheet's top edge; the side of their square.
    const double logo_left[2];
    const double logo_bottom[2];
    const double logo_size;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tebrio
