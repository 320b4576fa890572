#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "database/scoped_test_state.h"
#include "pdf/atomic_file.h"
#include "pdf/document.h"
#include "pdf/error.h"
#include "pdf/font_file.h"
#include "pdf/pdf_renderer.h"
#include "pdf_probe.h"
#include "platform/utf8.h"
#include "report_fixture.h"
#include "support/shaping_reference.h"

namespace tebrio {
namespace {

using testing::TempFolder;

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string open_sans() {
    return testing::font_in(testing::program_dir()).string();
}

pdf::Table one_cell(std::string text) {
    return pdf::Table{{{std::move(text)}}, {"100%"}, std::nullopt, nullptr};
}

std::string text_of(const std::string& pdf) {
    return testing::output_of({"pdftotext", "-raw", pdf, "-"});
}

// Extraction gives back each character as written, also one the face has no glyph for (it
// prints as a box but reads right); control characters are left out, stray bytes read as
// U+FFFD.
TEST(PdfWriter, TextExtractsAsWritten) {
    TempFolder folder;
    const std::string out = folder.file("out.pdf");
    pdf::Document document({400, 800, 10, 10, 10, 10});
    document.register_face("Open Sans Regular", open_sans());
    struct Case {
        const char* written;
        const char* read;
    };
    const Case cases[] = {
        {"Ñandú Ávila-Ñores (2005)", "Ñandú Ávila-Ñores (2005)"},
        {"“Dobre” – 3ª ½ €", "“Dobre” – 3ª ½ €"},
        {"clef \U0001D11E!", "clef \U0001D11E!"},
        {"bell\x07 rings", "bell rings"},
        {"stray \xFF byte", "stray \uFFFD byte"},
        {"(paren) \\ back\rslash", "(paren) \\ backslash"},
    };
    for (const Case& c : cases) {
        document.add_table(one_cell(c.written));
    }
    // More characters than take one-byte codes: Latin Extended-A, Greek and Cyrillic letters,
    // a line of 16 each so that they stay on the page.
    std::vector<std::string> many(1);
    for (const auto& [first, last] :
         {std::pair{0x100, 0x17F}, {0x391, 0x3A1}, {0x3A3, 0x3C9}, {0x410, 0x44F}}) {
        for (int c = first; c <= last; ++c) {
            if (many.back().size() == 32) {
                many.emplace_back();
            }
            many.back() += static_cast<char>(0xC0 | (c >> 6));
            many.back() += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    for (const std::string& line : many) {
        document.add_table(one_cell(line));
    }
    document.write(out, {});
    const std::string text = text_of(out);
    for (const Case& c : cases) {
        EXPECT_NE(text.find(c.read), std::string::npos) << c.read << "\nin:\n" << text;
    }
    for (const std::string& line : many) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    }
    EXPECT_EQ(testing::graphics_of(out).size(), 1u);  // and qpdf has no warning
}

// Writing the same document twice gives two complete files: what the first used does not
// leak into the second's fonts.
TEST(PdfWriter, TheSameDocumentWritesTwice) {
    TempFolder folder;
    pdf::Document document({400, 400, 10, 10, 10, 10});
    document.register_face("Open Sans Regular", open_sans());
    document.add_table(one_cell("twice"));
    for (const char* name : {"a.pdf", "b.pdf"}) {
        document.write(folder.file(name), {});
        EXPECT_NE(text_of(folder.file(name)).find("twice"), std::string::npos) << name;
        EXPECT_EQ(testing::graphics_of(folder.file(name)).size(), 1u) << name;
    }
}

// Texts may name any registered face; each one used is embedded once, subset, and reads
// back.
TEST(PdfWriter, EveryFaceUsedIsEmbedded) {
    TempFolder folder;
    const std::string out = folder.file("out.pdf");
    std::vector<std::shared_ptr<pdf::FontFile>> faces{std::make_shared<pdf::FontFile>(open_sans()),
                                                      std::make_shared<pdf::FontFile>(kDejaVu)};
    {
        pdf::AtomicFile file(out);
        pdf::PdfRenderer renderer(
            [&file](const unsigned char* data, std::size_t size) { return file.write(data, size); },
            300, 300, faces);
        auto drawing = std::make_shared<pdf::TableDrawing>();
        drawing->texts = {{10, 200, 12, 0, "Open Sans", nullptr, nullptr, 0},
                          {10, 100, 12, 1, "Déjà Ωμέγα", nullptr, nullptr, 0}};
        for (int page = 0; page < 2; ++page) {
            renderer.render_page({}, pdf::Page{{{drawing, 0, 0, page == 1}}});
        }
        renderer.finish();
        file.commit();
    }
    const std::vector<testing::FontRow> fonts = testing::fonts_of(out);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_NE(fonts[0].name.find("+OpenSans"), std::string::npos) << fonts[0].name;
    EXPECT_NE(fonts[1].name.find("+DejaVuSans"), std::string::npos) << fonts[1].name;
    for (const testing::FontRow& font : fonts) {
        EXPECT_TRUE(font.embedded) << font.name;
        EXPECT_NE(font.type.find("TrueType"), std::string::npos) << font.type;
    }
    const std::string text = text_of(out);
    EXPECT_NE(text.find("Déjà Ωμέγα"), std::string::npos) << text;
    EXPECT_EQ(testing::graphics_of(out).size(), 2u);
}

// The faces may be cut down ahead, while pages are still made: the file is the same as one
// cut at its end, whether the later pages handed out no new code (the early cut is used) or
// new ones (it is not: those glyphs would be missing).
TEST(PdfWriter, FacesCutAheadMakeTheSameFile) {
    const auto write = [](const std::string& out, bool ahead, const std::string& later) {
        std::vector<std::shared_ptr<pdf::FontFile>> faces{
            std::make_shared<pdf::FontFile>(open_sans())};
        pdf::AtomicFile file(out);
        pdf::PdfRenderer renderer(
            [&file](const unsigned char* data, std::size_t size) { return file.write(data, size); },
            300, 300, faces);
        const auto page_of = [](const std::string& text) {
            auto drawing = std::make_shared<pdf::TableDrawing>();
            drawing->texts = {{10, 200, 12, 0, text, nullptr, nullptr, 0}};
            return pdf::Page{{{drawing, 0, 0, false}}};
        };
        renderer.render_page({}, page_of("cut ahead"));
        if (ahead) {
            renderer.cut_faces_ahead();
        }
        renderer.render_page({}, page_of(later));
        renderer.finish();
        file.commit();
    };
    const auto bytes_of = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The same second for both files, which would otherwise differ in their creation date.
    const test::ScopedEnv fixed_date("SOURCE_DATE_EPOCH", "1500000000");
    for (const std::string later : {"ahead cut", "new glyphs: xyzQ"}) {
        SCOPED_TRACE(later);
        TempFolder folder;
        write(folder.file("end.pdf"), false, later);
        write(folder.file("ahead.pdf"), true, later);
        EXPECT_EQ(bytes_of(folder.file("ahead.pdf")), bytes_of(folder.file("end.pdf")));
        EXPECT_NE(text_of(folder.file("ahead.pdf")).find(later), std::string::npos);
    }
}

// A shaped text draws HarfBuzz's glyphs, and each glyph reads (by the font's ToUnicode map)
// as one character of its cluster, in reading order, so that a reader that goes glyph by glyph
// gets the text back and MuPDF shows no U+FFFD for a cluster's later glyphs. A ligature's
// characters beyond its one glyph go on blank glyphs that take no room, since Ghostscript
// misreads a code that stands for several characters. Poppler gives the reading that the file
// carries for the whole text instead.
TEST(PdfWriter, ShapedGlyphsReadAsTheirClusters) {
    struct Case {
        const char* what;
        const char* text;
        bool right_to_left;
        std::vector<std::string> drawn;  // what each glyph reads as, from the left
    };
    const Case cases[] = {
        // علا: lam and alef make one glyph, left of the ain; the alef goes on a blank glyph.
        {"a ligature", "\u0639\u0644\u0627", true, {"\u0627", "\u0644", "\u0639"}},
        // प्रि: the vowel sign is drawn first, so it reads as the cluster's first character.
        {"a reordered cluster",
         "\u092a\u094d\u0930\u093f",
         false,
         {"\u092a", "\u094d", "\u0930", "\u093f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string out = folder.file("out.pdf");
        pdf::Document document({400, 400, 10, 10, 10, 10});
        document.register_face("Open Sans Regular", open_sans());
        document.add_table(one_cell(c.text));
        document.write(out, {});

        const test::ShapingReference reference = test::shaped_by_harfbuzz(c.text, c.right_to_left);
        ASSERT_NE(reference.shaped, reference.plain) << "the case would show nothing";
        std::vector<int> glyphs;
        std::vector<std::string> read;
        for (const testing::PageGraphics& page : testing::graphics_of(out)) {
            for (const testing::ShownGlyph& g : page.glyphs) {
                if (g.font.ends_with("+" + reference.face)) {
                    glyphs.push_back(g.glyph);
                    read.push_back(g.text);
                }
            }
        }
        // The blank glyphs stand beside HarfBuzz's own.
        std::vector<int> shaped = glyphs;
        std::erase_if(shaped, [&](int g) {
            return std::find(reference.shaped.begin(), reference.shaped.end(), g) ==
                   reference.shaped.end();
        });
        EXPECT_EQ(shaped, reference.shaped);
        // HarfBuzz may draw the reordered cluster in more than two glyphs: the last reads as
        // the rest of the characters.
        if (read.size() < c.drawn.size()) {
            std::vector<std::string> expected(c.drawn.begin(), c.drawn.begin() + read.size());
            for (std::size_t k = read.size(); k < c.drawn.size(); ++k) {
                expected.back() += c.drawn[k];
            }
            EXPECT_EQ(read, expected);
        } else {
            EXPECT_EQ(read, c.drawn);
        }
        const std::vector<testing::Word> words = testing::words_of(out);
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0].text, c.text);
    }
}

// The fit rule measures a shaped text by the advances that shaping gives its glyphs, which
// differ from the plain glyphs' widths.
TEST(PdfWriter, ShapedTextsMeasureByTheirShapedAdvances) {
    pdf::Document document({400, 400, 10, 10, 10, 10});
    document.register_face("Open Sans Regular", open_sans());
    const pdf::LayoutContext layout = document.layout_context();
    for (const auto& [text, right_to_left] :
         {std::pair{"\u0639\u0644\u0627", true}, {"\u092a\u094d\u0930\u093f\u092f\u093e", false}}) {
        SCOPED_TRACE(text);
        const test::ShapingReference reference = test::shaped_by_harfbuzz(text, right_to_left);
        ASSERT_GT(std::abs(reference.advance - reference.plain_advance), 0.01);
        EXPECT_NEAR(layout.measure(text, 10), 10 * reference.advance, 1e-9);
    }
}

// A face with PostScript outlines, or no font at all, is refused with the file named.
TEST(PdfWriter, OnlyTrueTypeFacesAreAccepted) {
    TempFolder folder;
    const std::string text_file = folder.file("notes.ttf");
    std::ofstream(text_file) << "not a font";
    for (const std::string& path :
         {std::string("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"), text_file}) {
        try {
            pdf::FontFile font(path);
            ADD_FAILURE() << path << " accepted";
        } catch (const pdf::Error& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("TrueType"), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
}  // namespace tebrio
