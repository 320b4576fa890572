/*
 * Builds small reports through ReportBaseRefereeTokens, writes each to a PDF in a temporary folder
 * and reads it back with the probe helpers to check page size, text positions, grid lines,
 * metadata, fonts, cut marks and logos. A test inserts tables into the report, calls build_file,
 * and only then reads the file at the fixture's path, since the probes work on the written file.
 * Two coordinate systems meet here: word boxes measure y down from the top of the page, while
 * segments, bars and image boxes measure it up from the bottom. Expected places are worked out by
 * hand from the 5 mm margin, the column percentages and the row heights.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "pdf/units.h"
#include "pdf_probe.h"
#include "report_fixture.h"
#include "specific_classes/config.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/report_base_referee_tokens/report_base_referee_tokens.h"

namespace tebrio {
namespace {

using pdf::cm;
using pdf::mm;
using testing::PageGraphics;
using testing::Segment;
using testing::TempFolder;
using testing::Word;

// Open Sans's descender, by which pdftotext's word box reaches below the baseline.
constexpr double kDescent = 0.293;

// Gives a shared, constant table, so that a test can insert the same object several times. Rows,
// widths, heights and style are moved in; without heights the rows take their natural ones.
pdf::TablePtr table(std::vector<std::vector<std::string>> rows, std::vector<std::string> widths,
                    pdf::Style style = {}, std::optional<std::vector<double>> heights = {}) {
    return std::make_shared<const pdf::Table>(
        pdf::Table{std::move(rows), std::move(widths), std::move(heights),
                   std::make_shared<const pdf::Style>(std::move(style))});
}

// Finds the first word with exactly this text on the page, counted from 1. The reference points
// into the caller's vector, so that vector must be a named one that outlives it. A missing word
// throws, which fails the test with the text named instead of reading past the end.
const Word& word(const std::vector<Word>& words, const std::string& text, int page = 1) {
    const auto at = std::find_if(words.begin(), words.end(),
                                 [&](const Word& w) { return w.text == text && w.page == page; });
    if (at == words.end()) {
        throw std::runtime_error("no word \"" + text + "\" on page " + std::to_string(page));
    }
    return *at;
}

// The baseline, in points below the top edge of the page.
double baseline_from_top(const Word& w, double size) {
    // The box's bottom lies kDescent times the size below the baseline: at 10 pt that is 2.93 pt,
    // taken off y_max because y grows downwards.
    return w.y_max - kDescent * size;
}

// Picks out the cut marks by their look alone, a stroke 0.01 wide in mid grey (0.502 in each
// channel), so that a page's grid lines, which are thicker and lighter, are not counted among
// them.
std::vector<Segment> marks_of(const PageGraphics& page) {
    std::vector<Segment> marks;
    std::copy_if(page.segments.begin(), page.segments.end(), std::back_inserter(marks),
                 [](const Segment& s) {
                     return std::abs(s.width - 0.01) < 1e-4 && std::abs(s.r - 0.502) < 0.01 &&
                            std::abs(s.g - 0.502) < 0.01 && std::abs(s.b - 0.502) < 0.01;
                 });
    return marks;
}

// Compares the ends in both orders, since a line may be drawn from either end; each coordinate may
// be off by less than 0.01 pt.
bool same_segment(const Segment& s, double x0, double y0, double x1, double y1) {
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
    return (near(s.x0, x0) && near(s.y0, y0) && near(s.x1, x1) && near(s.y1, y1)) ||
           (near(s.x0, x1) && near(s.y0, y1) && near(s.x1, x0) && near(s.y1, y0));
}

// The six cut marks and the four logos of a sheet, portrait A4 unless told otherwise: the
// marks follow the page size, the logos stand at fixed distances from its left and top edges.
void expect_decoration(const PageGraphics& page, int number, double w = cm(21),
                       double h = cm(29.7)) {
    SCOPED_TRACE("page " + std::to_string(number));
    // m is the gap between a mark and the page edge, d the length of an edge mark. On portrait A4
    // the left mark runs from x = 14.17 to 28.35 at y = 420.94; the two centre marks reach d to
    // both sides and form a cross.
    const double m = mm(5), d = mm(5);
    const double expected[6][4] = {
        {m, h / 2, m + d, h / 2},
        {w / 2 - d, h / 2, w / 2 + d, h / 2},
        {w - m - d, h / 2, w - m, h / 2},
        {w / 2, h - m, w / 2, h - m - d},
        {w / 2, h / 2 - d, w / 2, h / 2 + d},
        {w / 2, m, w / 2, m + d},
    };
    // The total of six together with one match for each expected mark rules out both a missing
    // mark and an extra or doubled one.
    const std::vector<Segment> marks = marks_of(page);
    EXPECT_EQ(marks.size(), 6u);
    for (const auto& e : expected) {
        EXPECT_EQ(std::count_if(
                      marks.begin(), marks.end(),
                      [&](const Segment& s) { return same_segment(s, e[0], e[1], e[2], e[3]); }),
                  1)
            << "mark from (" << e[0] << ", " << e[1] << ") to (" << e[2] << ", " << e[3] << ")";
    }
    // Lower-left corners, with y turned from a distance below the top edge into one above the
    // bottom. On portrait A4 the upper logos stand at 841.89 - 70.87 = 771.02 pt, on landscape at
    // 595.28 - 70.87 = 524.41 pt.
    const std::pair<double, double> corners[] = {{cm(8), h - cm(2.5)},
                                                 {cm(18.1), h - cm(2.5)},
                                                 {cm(8), h - cm(17.35)},
                                                 {cm(18.1), h - cm(17.35)}};
    // A failed ASSERT leaves only this helper; the calling test carries on with its next page or
    // check.
    ASSERT_EQ(page.images.size(), 4u);
    for (const auto& [x, y] : corners) {
        EXPECT_EQ(std::count_if(page.images.begin(), page.images.end(),
                                [&](const testing::ImageBox& box) {
                                    return std::abs(box.x - x) < 0.01 &&
                                           std::abs(box.y - y) < 0.01 &&
                                           std::abs(box.width - 55) < 0.01 &&
                                           std::abs(box.height - 55) < 0.01;
                                }),
                  1)
            << "logo at (" << x << ", " << y << ")";
    }
}

class ReportDocument : public ::testing::Test {
  protected:
    Config config{testing::program_dir()};
    TempFolder folder;
    // Initialised from folder, so it must stay declared after it: members are built in the order
    // of their declaration.
    std::string pdf = folder.file("out.pdf");
};

TEST_F(ReportDocument, PageSizeFollowsTheOrientation) {
    struct Case {
        const char* orientation;
        double width, height;
    };
    // Both cases write to the same path, so each must be read back before the next one is built.
    for (const Case& c : {Case{"portrait", 595.28, 841.89}, Case{"landscape", 841.89, 595.28}}) {
        ReportBaseRefereeTokens report(config, pdf, c.orientation);
        EXPECT_NEAR(report.page_width, c.width, 0.005) << c.orientation;
        EXPECT_NEAR(report.page_height, c.height, 0.005) << c.orientation;
        report.insert_table({{"x"}}, {"100%"});
        report.build_file();
        const auto info = testing::info_of(pdf);
        char expected[64];
        // %g keeps six significant digits, so the A4 width 595.2756 is compared as 595.276.
        std::snprintf(expected, sizeof expected, "%g x %g pts", report.page_width,
                      report.page_height);
        // rfind from position 0 tests for a prefix, because pdfinfo may add the paper's name after
        // the size.
        EXPECT_EQ(info.at("Page size").rfind(expected, 0), 0u)
            << c.orientation << ": " << info.at("Page size");
        EXPECT_EQ(info.at("Pages"), "1");
        const std::vector<PageGraphics> pages = testing::graphics_of(pdf);
        ASSERT_EQ(pages.size(), 1u);
        SCOPED_TRACE(c.orientation);
        expect_decoration(pages[0], 1, report.page_width, report.page_height);
    }
    EXPECT_THROW(ReportBaseRefereeTokens(config, pdf, "sideways"), GenerationError);
}

TEST_F(ReportDocument, TextsStandWhereTheLayoutPutsThem) {
    ReportBaseRefereeTokens report(config, pdf);
    // Cells are addressed as column, then row, and -1 stands for the last one: {1, 0} is "Right",
    // and {0, 0} to {-1, -1} is the whole table.
    report.insert_table(
        {{"Left", "Right"}}, {"50%", "50%"}, std::vector<double>{mm(7)},
        {pdf::align({1, 0}, {1, 0}, "RIGHT"), pdf::valign({0, 0}, {-1, -1}, "TOP")});
    report.insert_table({{"Centred"}, {"Small"}}, {"100%"}, std::nullopt,
                        {pdf::align({0, 0}, {0, 0}, "CENTER"), pdf::font_size({0, 1}, {0, 1}, 7)});
    report.insert_page_break();
    report.insert_table({{"Next"}}, {"100%"});
    report.build_file();

    const std::vector<Word> words = testing::words_of(pdf);
    // The frame is the page less 5 mm on each side, so its right edge is at 210 - 5 = 205 mm. Cell
    // texts keep 3 pt from their cell's edges, hence the 3 in the sums below.
    const double left = mm(5), right = mm(205), top = mm(5);
    const Word& l = word(words, "Left");
    EXPECT_NEAR(l.x_min, left + 3, 0.05);
    EXPECT_NEAR(baseline_from_top(l, 10), top + 3 + 9.5, 0.05);
    EXPECT_NEAR(word(words, "Right").x_max, right - 3, 0.05);
    // The second table starts where the first ends; its natural rows are 18 pt and
    // 6 + 1.2 * 7 pt tall, their texts at the bottom by default.
    const Word& centred = word(words, "Centred");
    EXPECT_NEAR((centred.x_min + centred.x_max) / 2, mm(105), 0.05);
    // A natural row at 10 pt is 6 + 1.2 * 10 = 18 pt tall, and a bottom-aligned baseline lies 3 +
    // 0.25 * 10 = 5.5 pt above its lower edge. The first table's fixed 7 mm comes before it.
    EXPECT_NEAR(baseline_from_top(centred, 10), top + mm(7) + 18 - 5.5, 0.05);
    EXPECT_NEAR(baseline_from_top(word(words, "Small"), 7),
                top + mm(7) + 18 + 6 + 1.2 * 7 - 3 - 0.25 * 7, 0.05);
    // After the page break the flow starts again at the top margin, so nothing from the first page
    // enters this sum.
    const Word& next = word(words, "Next", 2);
    EXPECT_NEAR(baseline_from_top(next, 10), top + 18 - 5.5, 0.05);
}

TEST_F(ReportDocument, GridLinesAreDrawnAlongTheCells) {
    ReportBaseRefereeTokens report(config, pdf);
    // The first row has one cell and the second two, yet the line between the columns is expected
    // over the full height of both rows.
    report.insert_table({{"a"}, {"b", "c"}}, {"25%", "75%"}, std::vector<double>{20, 10},
                        {pdf::grid({0, 0}, {-1, -1}, 0.5, pdf::kLightGrey)});
    report.build_file();
    const std::vector<PageGraphics> pages = testing::graphics_of(pdf);
    ASSERT_EQ(pages.size(), 1u);
    // Lines as wide as these may be strokes or filled bars; either way, each drawn once.
    const double x0 = mm(5), x1 = mm(5) + mm(50), x2 = mm(205);
    const double top = cm(29.7) - mm(5);
    const double lines[][4] = {{x0, top, x2, top},           {x0, top - 20, x2, top - 20},
                               {x0, top - 30, x2, top - 30}, {x0, top, x0, top - 30},
                               {x1, top, x1, top - 30},      {x2, top, x2, top - 30}};
    const double grey = 0xD3 / 255.0;
    std::size_t drawn = 0;
    for (const auto& e : lines) {
        const auto stroked = std::count_if(
            pages[0].segments.begin(), pages[0].segments.end(), [&](const Segment& s) {
                return same_segment(s, e[0], e[1], e[2], e[3]) && std::abs(s.width - 0.5) < 1e-6 &&
                       std::abs(s.r - grey) < 0.01;
            });
        const auto filled =
            std::count_if(pages[0].bars.begin(), pages[0].bars.end(), [&](const testing::Bar& bar) {
                return bar.draws(e[0], e[1], e[2], e[3], 0.5) && std::abs(bar.r - grey) < 0.01;
            });
        EXPECT_EQ(stroked + filled, 1)
            << "line from (" << e[0] << ", " << e[1] << ") to (" << e[2] << ", " << e[3] << ")";
        drawn += stroked + filled;
    }
    const auto marks = marks_of(pages[0]).size();
    // With the six lines and the cut marks taken away nothing may be left, which catches stray
    // lines that the loop above doesn't look for.
    EXPECT_EQ(pages[0].segments.size() + pages[0].bars.size(), drawn + marks);
}

TEST_F(ReportDocument, CarriesTheMetadataAndEmbedsOpenSans) {
    ReportBaseRefereeTokens report(config, pdf);
    report.insert_table({{"Santa Cruz on march 4, 2017"}}, {"100%"});
    report.build_file();
    const auto info = testing::info_of(pdf);
    EXPECT_EQ(info.at("Author"), "KORVA");
    // An absent title or subject counts the same as an empty one, whereas a missing author makes
    // at() throw and fails the test.
    EXPECT_EQ(info.count("Title") ? info.at("Title") : "", "");
    EXPECT_EQ(info.count("Subject") ? info.at("Subject") : "", "");
    const std::vector<testing::FontRow> fonts = testing::fonts_of(pdf);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_NE(fonts[0].name.find("OpenSans"), std::string::npos) << fonts[0].name;
    EXPECT_NE(fonts[0].type.find("TrueType"), std::string::npos) << fonts[0].type;
    EXPECT_TRUE(fonts[0].embedded);
}

// Every page gets the same decoration: a full one, one with a single table, and the last.
TEST_F(ReportDocument, EveryPageCarriesTheCutMarksAndTheLogos) {
    ReportBaseRefereeTokens report(config, pdf);
    const pdf::TablePtr splits =
        table({{"SPLITS LOG", "", ""}, {"50:", "550:", "1050:"}}, {"16%", "16%", "68%"},
              {pdf::span({0, 0}, {2, 0}), pdf::align({0, 0}, {-1, 0}, "CENTER"),
               pdf::grid({0, 1}, {-1, -1}, 0.5, pdf::kLightGrey)});
    for (int page = 0; page < 3; ++page) {
        if (page > 0) {
            report.insert_page_break();
        }
        report.insert_table({{"card " + std::to_string(page)}}, {"100%"});
        // The middle page gets its card text alone, so the decoration is also checked on a page
        // that is nearly empty.
        if (page != 1) {
            report.insert_table(splits);
            report.insert_table({{" "}}, {"100%"}, std::vector<double>{mm(15)});
            report.insert_table(splits);
        }
    }
    report.build_file();

    EXPECT_EQ(testing::info_of(pdf).at("Pages"), "3");
    const std::vector<PageGraphics> pages = testing::graphics_of(pdf);
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        expect_decoration(pages[i], static_cast<int>(i) + 1);
    }
    // The repeated table is drawn at each of its places, its text found there.
    const std::vector<Word> words = testing::words_of(pdf);
    // Two copies on each of the first and third pages make four; the second page must have none.
    EXPECT_EQ(
        std::count_if(words.begin(), words.end(), [](const Word& w) { return w.text == "1050:"; }),
        4);
    EXPECT_EQ(std::count_if(words.begin(), words.end(),
                            [](const Word& w) { return w.text == "1050:" && w.page == 2; }),
              0);
}

TEST_F(ReportDocument, TheLogoIsStoredOnceForAllPages) {
    ReportBaseRefereeTokens report(config, pdf);
    for (int page = 0; page < 5; ++page) {
        // The last argument asks for a page break before the table. It is false for the first page
        // only, which gives five pages without a blank one in front.
        report.insert_table({{"page"}}, {"100%"}, std::nullopt, {}, page > 0);
    }
    report.build_file();
    const std::vector<testing::ImageRow> images = testing::images_of(pdf);
    std::vector<testing::ImageRow> pictures;
    std::copy_if(images.begin(), images.end(), std::back_inserter(pictures),
                 [](const testing::ImageRow& r) { return r.type == "image"; });
    ASSERT_EQ(pictures.size(), 5u * 4u);
    // This goes over all image rows, not just the pictures, so a mask row must also carry the
    // shared object number and the 700 by 700 size.
    for (const testing::ImageRow& row : images) {
        EXPECT_EQ(row.object, pictures[0].object) << "page " << row.page;
        EXPECT_EQ(row.width, 700);
        EXPECT_EQ(row.height, 700);
    }
}

TEST_F(ReportDocument, AnEmptyFlowGivesOneDecoratedPage) {
    ReportBaseRefereeTokens report(config, pdf);
    // Nothing was inserted, yet a page must still come out, with its marks and logos but no words.
    report.build_file();
    EXPECT_EQ(testing::info_of(pdf).at("Pages"), "1");
    EXPECT_TRUE(testing::words_of(pdf).empty());
    const std::vector<PageGraphics> pages = testing::graphics_of(pdf);
    ASSERT_EQ(pages.size(), 1u);
    expect_decoration(pages[0], 1);
}

TEST_F(ReportDocument, ATextRunsOnOverTheEmptyCellBesideIt) {
    ReportBaseRefereeTokens report(config, pdf);
    report.insert_table({{"100 m freestyle (Final)", "", "", ""}}, {"15%", "33%", "4%", "48%"});
    report.build_file();
    const std::vector<Word> words = testing::words_of(pdf);
    const Word& last = word(words, "(Final)");
    // The first column is 15% of 200 mm and ends at 35 mm from the page's edge. Had the text been
    // wrapped inside it, its last word would end before that.
    EXPECT_GT(last.x_max, mm(5) + mm(30));  // past the 30 mm of the first column
}

TEST_F(ReportDocument, RejectsATableWhoseHeightsDoNotFitItsRows) {
    ReportBaseRefereeTokens report(config, pdf);
    // One height for two rows, then a width that is no percentage: both must be refused by
    // insert_table itself, before any file is built.
    EXPECT_THROW(report.insert_table({{"a"}, {"b"}}, {"100%"}, std::vector<double>{5}),
                 GenerationError);
    EXPECT_THROW(report.insert_table({{"a"}}, {"all"}), GenerationError);
}

}  // namespace
}  // namespace tebrio
