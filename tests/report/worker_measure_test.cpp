// A worker thread measures the texts it has met from widths of its own, without the fonts'
// lock; it must find the widths and the runs that the document itself finds, to the bit, or
// a card would shrink or wrap differently depending on the thread that made it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/document.h"
#include "pdf/sheet_turns.h"
#include "report_fixture.h"

namespace tebrio {
namespace {

TEST(WorkerMeasure, FindsTheWidthsAndRunsTheDocumentFinds) {
    pdf::Document document({595, 842, 14, 14, 14, 14});
    document.register_face("Open Sans", testing::font_in(testing::program_dir()).string());
    pdf::TextMemo memo;
    pdf::SheetTurn alone;
    const pdf::LayoutContext worker = document.worker_layout_context(memo, alone);

    // Each text whose characters an earlier one taught the worker comes after it, so that
    // both ways of measuring are tried: characters of a shaped script, of a right-to-left
    // one or of a fallback face must never count as plain.
    const std::vector<std::string> texts = {
        "L001 Núñez, Iria (2008)",
        "Núñez",
        "\u03a9\u03bc\u03ad\u03b3\u03b1 \u0391\u03b8\u03ae\u03bd\u03b1",  // Greek
        "\u03a9\u03bc\u03ad\u03b3\u03b1",
        "José 王小明",
        "José",
        "王",
        "\u0540\u0561\u0575\u0561\u057d\u057f\u0561\u0576 Arm",  // Armenian, shaped
        "\u0540\u0561",
        "\u05e9\u05e8\u05d4 Levi (2008)",  // Hebrew, right to left
        "Levi (2008)",
        "Le\u0301vi",  // a combining acute
        "a\x01"
        "b\x7f",
        "stray \xff byte",
        "",
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& text : texts) {
            std::vector<pdf::TextRun> worker_runs;
            const bool worker_split = worker.split(text, worker_runs);
            const double worker_width = worker.measure(text, 10);

            const pdf::LayoutContext own = document.layout_context();
            std::vector<pdf::TextRun> own_runs;
            const bool own_split = own.split(text, own_runs);
            EXPECT_EQ(worker_width, own.measure(text, 10)) << text << ", pass " << pass;
            EXPECT_EQ(worker_split, own_split) << text << ", pass " << pass;
            EXPECT_EQ(worker_runs, own_runs) << text << ", pass " << pass;
        }
    }
}

}  // namespace
}  // namespace tebrio
