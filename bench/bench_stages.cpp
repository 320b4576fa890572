// The stages of one generation on one championship file, apart:
//   the five statements through mdb-sql, building and sorting the records from rows held in
//   memory, and laying out and writing the PDF.
//
//   bench_stages DATABASE.mdb [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "specific_classes/config.h"
#include "specific_classes/database/ado_reader.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "specific_classes/database/statements.h"
#include "specific_classes/referee_tokens/card_sheet.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/rows_in_memory.h"

namespace {

// Set by main before the benchmarks run; all of them read it.
std::string database_path;

// The texts double as the keys under which read_all_rows stores each result.
const char* const kStatements[] = {tebrio::statements::kChampionship, tebrio::statements::kClubdesc,
                                   tebrio::statements::kRegister, tebrio::statements::kPhase,
                                   tebrio::statements::kResult};

// Asks Linux for the path of the running executable, so the folder does not depend on where the
// benchmark is started.
std::string program_folder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

// One iteration runs all five statements, so the reported time is their sum.
void FiveStatements(benchmark::State& state) {
    const tebrio::MdbToolsReader reader;
    for (auto _ : state) {
        for (const char* sql : kStatements) {
            benchmark::DoNotOptimize(reader.exec_sql(database_path, sql));
        }
    }
}
BENCHMARK(FiveStatements)->Unit(benchmark::kMillisecond);

// Runs each statement once and keeps its rows under the statement's text, the form RowsInMemory is
// built from.
std::map<std::string, tebrio::Rows> read_all_rows() {
    const tebrio::MdbToolsReader reader;
    std::map<std::string, tebrio::Rows> rows;
    for (const char* sql : kStatements) {
        rows[sql] = reader.exec_sql(database_path, sql).rows();
    }
    return rows;
}

// Rows read once through mdb-sql and then served from memory (test::RowsInMemory), so that
// building and sorting the records is timed without the child processes.
void RecordsAndSort(benchmark::State& state) {
    tebrio::Config config(program_folder());
    tebrio::AdoReader reader(std::make_unique<tebrio::test::RowsInMemory>(read_all_rows()));
    tebrio::RefereeTokens referee_tokens(config, reader);
    // The benchmark argument picks the sort order; value() requires it to be an index that
    // sort_order_from_index accepts.
    const tebrio::Choices chosen{
        .to_event = 999,
        .sort_order = tebrio::sort_order_from_index(static_cast<int>(state.range(0))).value()};
    // Only the loop is timed, so the reading and the set-up above stay out of the result.
    for (auto _ : state) {
        benchmark::DoNotOptimize(referee_tokens.collect(database_path, chosen));
    }
}
// Each Arg gives a separate run, one for sort index 0 and one for 1.
BENCHMARK(RecordsAndSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void LayOutAndWrite(benchmark::State& state) {
    tebrio::Config config(program_folder());
    tebrio::MdbToolsReader reader;
    tebrio::RefereeTokens referee_tokens(config, reader);
    // Collected once before the loop, which leaves only the layout and the writing to be timed.
    const tebrio::Collection collection =
        referee_tokens.collect(database_path, tebrio::Choices{.to_event = 999});
    const std::string pdf =
        (std::filesystem::temp_directory_path() / "tebrio-bench-stages.pdf").string();
    // Every iteration writes to the same path, and the file is removed once after the loop.
    for (auto _ : state) {
        tebrio::write_card_sheets(config, collection.header, collection.tokens, pdf);
    }
    // Shown beside the time, so that runs on championships of different sizes can be compared.
    state.counters["cards"] = static_cast<double>(collection.tokens.size());
    std::filesystem::remove(pdf);
}
BENCHMARK(LayOutAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Initialize takes the flags it knows out of argv and lowers argc. The check for exactly one
    // remaining argument must therefore come after it.
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fputs("usage: bench_stages DATABASE.mdb [benchmark flags]\n", stderr);
        return 2;
    }
    database_path = std::filesystem::absolute(argv[1]).string();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
