#pragma once
// The PDF document of one generation: A4 with 5 mm margins, Open Sans registered from the
// program folder, a flow of tables and page breaks, written by build_file with the page
// decoration on every page.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pdf/table.h"

namespace tebrio {

class Config;

class ReportBaseRefereeTokens {
public:
    // Throws GenerationError when the font file is missing or unreadable.
    ReportBaseRefereeTokens(const Config& config, std::string file_name,
                            const std::string& orientation = "portrait");
    ~ReportBaseRefereeTokens();

    void insert_table(std::vector<std::vector<std::string>> table, std::vector<std::string> colWidths,
                      std::optional<std::vector<double>> rowHeights = std::nullopt,
                      pdf::Style style = {}, bool pagebreak = false);
    // The same table may be inserted many times; the writer can then draw it once and
    // reuse the drawing.
    void insert_table(pdf::TablePtr table, bool pagebreak = false);
    void insert_page_break();
    // Writes the whole file beside its target and renames it into place only when complete.
    // Throws GenerationError naming the file when it cannot be written.
    void build_file();

    const Config& config;
    const std::string app_path_folder;
    const double page_width;
    const double page_height;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tebrio
