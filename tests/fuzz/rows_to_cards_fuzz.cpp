// Fuzzes the road from rows to cards without mdb-sql: random rows of the five tables, as
// the ADO back end would deliver them (typed values and nulls) or as mdb-sql would (texts
// only), go through the records, the joins, sorting, selection, layout and the PDF writer.
// A generation may end with a GenerationError; anything else is a fault.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "specific_classes/config.h"
#include "specific_classes/database/ado_reader.h"
#include "specific_classes/database/statements.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/rows_in_memory.h"

namespace {

// Values drawn mostly from what real tables hold, so that joins succeed and the
// generation gets far, with now and then anything at all.
tebrio::Value value(FuzzedDataProvider& in, bool texts_only) {
    static const char* const kTexts[] = {"F",
                                         "M",
                                         "X",
                                         "Q",
                                         "100L",
                                         "50M",
                                         "200B",
                                         "400E",
                                         "1500S",
                                         "100X",
                                         "L",
                                         "",
                                         "ABS",
                                         "JUN",
                                         "1",
                                         "2",
                                         "3",
                                         "0",
                                         "-1",
                                         "+7",
                                         "abc",
                                         "04/03/2017",
                                         "31/12/17",
                                         "05/13/2017",
                                         "03/04/17 00:00:00",
                                         "4/3",
                                         "Núñez",
                                         "María José",
                                         "a|b",
                                         "SANTA CRUZ",
                                         "o'hara park",
                                         " ",
                                         "99999999999999999999"};
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
            return texts_only ? tebrio::Value("") : tebrio::Value();
        case 1: {
            const std::int64_t number = in.ConsumeIntegralInRange<std::int64_t>(-2, 12);
            return texts_only ? tebrio::Value(std::to_string(number)) : tebrio::Value(number);
        }
        case 2:
            return tebrio::Value(in.ConsumeRandomLengthString(40));
        default:
            return tebrio::Value(
                kTexts[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kTexts) - 1)]);
    }
}

tebrio::Rows rows(FuzzedDataProvider& in, std::size_t columns, bool texts_only) {
    tebrio::Rows table(in.ConsumeIntegralInRange<std::size_t>(0, 9));
    for (tebrio::Row& row : table) {
        // Now and then a row of the wrong width, as a "|" inside a value gives.
        const std::size_t width = in.ConsumeIntegralInRange<int>(0, 15) == 0
                                      ? in.ConsumeIntegralInRange<std::size_t>(0, columns + 2)
                                      : columns;
        for (std::size_t c = 0; c < width; ++c) {
            row.push_back(value(in, texts_only));
        }
    }
    return table;
}

std::string program_folder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool texts_only = in.ConsumeBool();
    std::map<std::string, tebrio::Rows> tables;
    tables[tebrio::statements::kChampionship] = rows(in, 2, texts_only);
    tables[tebrio::statements::kClubdesc] = rows(in, 2, texts_only);
    tables[tebrio::statements::kRegister] = rows(in, 7, texts_only);
    tables[tebrio::statements::kPhase] = rows(in, 7, texts_only);
    tables[tebrio::statements::kResult] = rows(in, 7, texts_only);
    const int from = in.ConsumeIntegralInRange<int>(0, 12);
    const int to = in.ConsumeIntegralInRange<int>(0, 12);
    const int phase = in.ConsumeIntegralInRange<int>(0, 2);
    const int sort_order = in.ConsumeIntegralInRange<int>(0, 1);

    tebrio::Config config(program_folder());
    tebrio::AdoReader reader(std::make_unique<tebrio::test::RowsInMemory>(std::move(tables)));
    tebrio::RefereeTokens referee_tokens(config, reader);
    const std::filesystem::path pdf =
        std::filesystem::temp_directory_path() / "tebrio-fuzz-cards.pdf";
    try {
        referee_tokens.report("fuzz.mdb", pdf.string(),
                              tebrio::Choices{from, to, tebrio::phase_from_index(phase).value(),
                                              tebrio::sort_order_from_index(sort_order).value()});
    } catch (const tebrio::GenerationError&) {
        return 0;
    }
    return 0;
}
