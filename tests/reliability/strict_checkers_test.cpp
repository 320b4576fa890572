// The written PDF passes the checks a print shop's preflight makes: qpdf finds nothing to
// warn about, Ghostscript renders every page without an error and every font is embedded.
// On the demo championship, a 20,000-card file, the longest texts the columns allow and
// names in scripts that are set in shaped glyphs.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "reliability/batch_support.h"
#include "support/championship_db.h"
#include "support/generated_championship.h"
#include "support/long_texts.h"
#include "support/sample_championship.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

// The 20,000 cards make 5,000 sheets; Ghostscript takes them in parts that run side by side.
constexpr int kBigSheets = 5000;
constexpr int kParts = 8;

class StrictCheckers : public ::testing::Test {
  protected:
    std::filesystem::path generate(const std::filesystem::path& database) {
        const std::filesystem::path pdf = folder_ / "tokens.pdf";
        const test::CommandResult run =
            test::run_batch({database.string(), pdf.string(), "--to", "999"});
        EXPECT_EQ(run.exit_status, 0) << run.err;
        return pdf;
    }
    std::filesystem::path big_file() {
        const std::filesystem::path database = folder_ / "big.mdb";
        fixture::generated_championship({.results = 20000}).write(database);
        return generate(database);
    }

    static void expect_qpdf_clean(const std::filesystem::path& pdf) {
        const test::CommandResult check = test::run_command({"qpdf", "--check", pdf.string()});
        EXPECT_EQ(check.exit_status, 0) << check.out << check.err;  // 3: warnings
        EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
        EXPECT_EQ(check.err, "");
    }
    // Pages `first` to `last` (all when 0). Ghostscript writes its errors and warnings to
    // standard output; -q leaves nothing else there.
    static void expect_ghostscript_clean(const std::filesystem::path& pdf, int first = 0,
                                         int last = 0) {
        std::vector<std::string> argv = {
            "gs",  "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dPDFSTOPONERROR", "-sDEVICE=nullpage",
            "-r10"};
        if (first > 0) {
            argv.push_back(fmt::format("-dFirstPage={}", first));
            argv.push_back(fmt::format("-dLastPage={}", last));
        }
        argv.push_back(pdf.string());
        const test::CommandResult render = test::run_command(argv);
        EXPECT_EQ(render.exit_status, 0) << render.out << render.err;
        EXPECT_EQ(render.out, "");
        EXPECT_EQ(render.err, "");
    }

    test::TempFolder folder_;
};

TEST_F(StrictCheckers, TheDemoChampionship) {
    const char* const source = std::getenv("TEBRIO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path pdf =
        generate(std::filesystem::path(source) / "examples" / "demo.mdb");
    expect_qpdf_clean(pdf);
    expect_ghostscript_clean(pdf);
}

TEST_F(StrictCheckers, TheLongestTexts) {
    const std::filesystem::path database = folder_ / "long.mdb";
    fixture::long_text_championship().write(database);
    const std::filesystem::path pdf = generate(database);
    expect_qpdf_clean(pdf);
    expect_ghostscript_clean(pdf);
}

// Joined Arabic letters with their vowel marks raised and moved over them, a lam-alef
// ligature, pointed Hebrew, Devanagari conjuncts and vowel signs, Chinese.
TEST_F(StrictCheckers, NamesInShapedScripts) {
    const std::vector<fixture::SwimmerName> names = {
        {"\u0645\u064f\u062d\u064e\u0645\u0651\u064e\u062f "
         "\u0627\u0644\u0623\u064e\u0645\u0650\u064a\u0646",
         "\u0639\u064f\u0644\u0627"},
        {"\u05db\u05bc\u05b9\u05d4\u05b5\u05df", "\u05e9\u05c2\u05b8\u05e8\u05b8\u05d4"},
        {"\u0936\u0930\u094d\u092e\u093e",
         "\u092a\u094d\u0930\u093f\u092f\u093e \u0915\u0941\u092e\u093e\u0930\u0940"},
        {"\u738b", "\u5c0f\u660e"},
    };
    const std::filesystem::path database = folder_ / "scripts.mdb";
    fixture::one_heat_of(names).write(database);
    const std::filesystem::path pdf = generate(database);
    expect_qpdf_clean(pdf);
    expect_ghostscript_clean(pdf);
    const test::CommandResult fonts = test::run_command({"pdffonts", pdf.string()});
    ASSERT_TRUE(fonts.succeeded()) << fonts.err;
    std::istringstream lines(fonts.out);
    std::string line;
    int faces = 0;
    for (int row = 0; std::getline(lines, line); ++row) {
        if (row >= 2) {
            ++faces;
            EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << line;
        }
    }
    EXPECT_GE(faces, 3) << fonts.out;
}

TEST_F(StrictCheckers, TwentyThousandCardsPassQpdf) {
    expect_qpdf_clean(big_file());
}

class BigFilePart : public StrictCheckers, public ::testing::WithParamInterface<int> {};

TEST_P(BigFilePart, TwentyThousandCardsRenderInGhostscript) {
    const int part = GetParam();
    const int per_part = kBigSheets / kParts;
    expect_ghostscript_clean(big_file(), part * per_part + 1, (part + 1) * per_part);
}

INSTANTIATE_TEST_SUITE_P(Sheets, BigFilePart, ::testing::Range(0, kParts));

}  // namespace
}  // namespace tebrio
