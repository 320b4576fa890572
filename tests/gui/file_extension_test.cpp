#include <gtest/gtest.h>

#include "classes/wxp/file_extension.h"

namespace tebrio {
namespace {

struct NameCase {
    const char* chosen;
    const char* filter;
    const char* expected;
};

class SavedNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(SavedNameTest, EndsInTheLowerCaseFilter) {
    const NameCase& c = GetParam();
    EXPECT_EQ(with_extension(c.chosen, c.filter), c.expected) << c.chosen << " with " << c.filter;
}

INSTANTIATE_TEST_SUITE_P(
    Names, SavedNameTest,
    testing::Values(
        NameCase{"report", "pdf", "report.pdf"}, NameCase{"report.pdf", "pdf", "report.pdf"},
        NameCase{"report.PDF", "pdf", "report.pdf"}, NameCase{"report.Pdf", "pdf", "report.pdf"},
        NameCase{"report.txt", "pdf", "report.txt.pdf"},
        // the name already ends in the three letters: no dot is added
        NameCase{"reportpdf", "pdf", "reportpdf"},
        // the character before a wrongly cased extension is replaced by the dot
        NameCase{"reportPDF", "pdf", "repor.pdf"},
        // a name no longer than the extension always gets it appended
        NameCase{"pdf", "pdf", "pdf.pdf"}, NameCase{"PDF", "pdf", "PDF.pdf"},
        NameCase{"ab", "pdf", "ab.pdf"},
        // "*" keeps the name as chosen
        NameCase{"report.PDF", "*", "report.PDF"}, NameCase{"x", "*", "x"},
        // a filter in capitals still gives a lower-case extension
        NameCase{"report", "PDF", "report.pdf"}, NameCase{"report.PDF", "PDF", "report.pdf"},
        // characters, not bytes: "ñ" is two bytes but one character
        NameCase{"año", "pdf", "año.pdf"}, NameCase{"ñpdf", "pdf", "ñpdf"},
        NameCase{"informeñPDF", "pdf", "informe.pdf"}, NameCase{"datos.ÑÉ", "ñé", "datos.ñé"},
        NameCase{"ñé", "ñé", "ñé.ñé"}, NameCase{"xÑé", "ñé", ".ñé"}));

}  // namespace
}  // namespace tebrio
