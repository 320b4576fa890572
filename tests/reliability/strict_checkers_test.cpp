// The written PDF passes the checks a print shop's preflight makes: qpdf finds nothing to
// warn about, and Ghostscript renders every page without an error. On the demo
// championship, a 20,000-card file and the longest texts the columns allow.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>

#include "bench/sample_championship.h"
#include "reliability/batch_support.h"
#include "support/long_texts.h"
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
        bench::sample_championship({.results = 20000}).write(database);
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
