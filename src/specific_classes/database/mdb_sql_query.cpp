#include "specific_classes/database/mdb_sql_query.h"

#include <exception>
#include <filesystem>
#include <new>
#include <system_error>

#include "platform/console_stream.h"
#include "platform/path_text.h"
#include "platform/platform_code.h"
#include "specific_classes/database/console_failure.h"

#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/process/private_folder.h"
#include "platform/translate.h"
#include "specific_classes/database/mdb_sql_output.h"

namespace tebrio {

std::string mdb_tools_program(const MdbSqlSettings& settings, const std::string& name) {
    if (settings.programs_folder.empty()) {
        return name;
    }
    return settings.programs_folder + kPathSeparator + name;
}

std::string mdb_sql_file_argument(const std::string& dbs_path) {
    if (!dbs_path.empty() && dbs_path.front() == '-') {
        return "./" + dbs_path;
    }
    return dbs_path;
}

void RunDeadline::check() const {
    if (std::chrono::steady_clock::now() >= end_) {
        throw RunTooLong();
    }
}

namespace {

// What mdb-sql says on standard error when it meets pages that contradict each other; it
// goes on and prints what it could read, so the table alone would look complete.
constexpr std::array<std::string_view, 3> kDamageWarnings = {"from map doesn't match",
                                                             "Invalid data location", "beyond EOF"};

// Finds the warnings in standard error as it goes by, also across the pieces it comes in.
class DamageWatch {
  public:
    void see(std::string_view piece) {
        if (first_.has_value()) {
            return;
        }
        carry_.append(piece);
        for (const std::string_view warning : kDamageWarnings) {
            const std::size_t at = carry_.find(warning);
            if (at != std::string::npos) {
                first_ = line_around(at);
                return;
            }
        }
        // What a warning may have begun with; a whole line when it is short, for the message.
        constexpr std::size_t kKeep = 256;
        if (carry_.size() > kKeep) {
            carry_.erase(0, carry_.size() - kKeep);
        }
    }
    const std::optional<std::string>& first() const { return first_; }

  private:
    std::string line_around(std::size_t at) const {
        const std::size_t begin = carry_.rfind('\n', at);
        const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
        const std::size_t end = carry_.find('\n', at);
        std::string line = carry_.substr(from, end == std::string::npos ? end : end - from);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        return line;
    }

    std::string carry_;
    std::optional<std::string> first_;
};

std::string seconds_text(std::chrono::milliseconds limit) {
    const auto tenths = (limit.count() + 50) / 100;
    return tenths % 10 == 0 ? std::to_string(tenths / 10)
                            : std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string megabytes_text(std::size_t bytes) {
    return std::to_string(bytes >> 20);
}

SqlFailure failure(const ConsoleAndUser& kind, std::string detail,
                   SqlFailureCause cause = SqlFailureCause::other) {
    return SqlFailure{kind.console, std::move(detail), kind.user, cause, {}};
}

SqlFailure damaged(const ConsoleAndUser& kind, std::string detail) {
    return failure(kind, std::move(detail), SqlFailureCause::damaged);
}

// A run that did not end by itself in the normal way, as a failure; nothing when it did.
std::optional<SqlFailure> abnormal_end(const char* command, ProcessOutput& output,
                                       const MdbSqlSettings& settings) {
    if (output.timed_out) {
        const std::string seconds = seconds_text(settings.silence_limit);
        return failure(
            format_both("{} gave no answer for {} seconds and was stopped", command, seconds),
            std::move(output.standard_error), SqlFailureCause::time_limit);
    }
    if (!output.exited) {
        return failure(format_both("{} was ended by signal {}", command, output.signal),
                       std::move(output.standard_error));
    }
    if (output.exit_status != 0) {
        return failure(format_both("{} ended with exit status {}", command, output.exit_status),
                       std::move(output.standard_error));
    }
    return std::nullopt;
}

// One table's statement and its checks, without a word on the console.
class TableRun {
  public:
    // `shared`, when given, holds what the rows of all the tables read together may take.
    TableRun(const std::string& dbs_path, const TableQuery& query, const MdbSqlSettings& settings,
             const std::string& home, const std::atomic<bool>* cancel,
             RowBytesBudget* shared = nullptr, RowHandover handover = {})
        : dbs_path_(dbs_path),
          query_(query),
          settings_(settings),
          home_(home),
          cancel_(cancel),
          shared_(shared),
          handover_(std::move(handover)) {}

    // With `check_count`, the rows are compared with mdb-count's count for the table, which
    // is taken while the rows are read. The count starts once mdb-sql has: starting a
    // command holds up the next start, and the rows are what the reading waits for.
    SqlResult run(bool check_count) {
        if (!check_count) {
            return read_rows({});
        }
        Counted counted;
        std::optional<std::jthread> counting;
        const auto start_counting = [this, &counted, &counting] {
            try {
                counting.emplace([this, &counted] { counted = count_rows(); });
            } catch (const std::system_error&) {
                // No thread to spare: the count is taken after the rows.
            }
        };
        SqlResult result = read_rows(start_counting);
        if (counting) {
            counting->join();
        } else if (result.ok()) {
            counted = count_rows();
        }
        if (!result.ok()) {
            return result;
        }
        if (!counted.said.empty()) {
            said_ += counted.said;
        }
        if (auto fault = count_fault(retrieved_, counted)) {
            return std::move(*fault);
        }
        return result;
    }

    // mdb-sql's standard error, its end, for our console.
    const std::string& said() const { return said_; }

  private:
    ProcessOptions options() const {
        ProcessOptions options = mdb_tools_options(settings_, home_);
        options.cancel = cancel_;
        return options;
    }

    SqlResult read_rows(std::function<void()> on_started) {
        MdbSqlTableReader reader(MdbSqlReaderLimits{.max_rows = settings_.max_rows,
                                                    .max_bytes = settings_.max_table_bytes,
                                                    .shared = shared_},
                                 handover_);
        DamageWatch watch;
        const RunDeadline deadline(settings_.time_limit);
        ProcessOptions options = this->options();
        options.on_started = std::move(on_started);
        options.on_output = [&reader, &deadline](std::string_view piece) {
            deadline.check();
            reader.feed(piece);
        };
        options.on_standard_error = [&watch, &deadline](std::string_view piece) {
            deadline.check();
            watch.see(piece);
        };
        ProcessOutput output;
        try {
            output = run_process(
                {mdb_tools_program(settings_, "mdb-sql"), mdb_sql_file_argument(dbs_path_)},
                query_.sql + "\n", options);
        } catch (const ProcessStartError& error) {
            const std::string reason = std::generic_category().message(error.error_number);
            return failure(
                {error.what(), format_translated("mdb-sql cannot be started: {}", reason)}, "");
        } catch (const MdbSqlOutputTooLarge& error) {
            return failure(too_large_text(error.limit), "", SqlFailureCause::too_large);
        } catch (const RunTooLong&) {
            return failure(too_long_text("mdb-sql", settings_), "", SqlFailureCause::time_limit);
        } catch (const std::bad_alloc&) {
            return failure(format_both("there is not enough memory"), "");
        } catch (const std::exception& error) {
            return failure(format_both("mdb-sql could not be run: {}", error.what()), "");
        }
        said_ = output.standard_error;
        if (auto fault = abnormal_end("mdb-sql", output, settings_)) {
            return std::move(*fault);
        }
        std::string& detail = output.standard_error;
        if (!reader.valid_utf8()) {
            return failure(format_both("mdb-sql printed text that is not valid UTF-8"),
                           std::move(detail));
        }
        MdbSqlTable table = reader.finish();
        if (!table.has_header) {
            return failure(format_both("mdb-sql printed no table"), std::move(detail));
        }
        if (watch.first()) {
            // mdb-sql's own words, as they stand.
            return damaged({"mdb-sql: " + *watch.first(), "mdb-sql: " + *watch.first()},
                           std::move(detail));
        }
        // Fewer rows than counted: rows were lost. More: a value holding a line break made
        // lines that look like rows; a row out of shape shows where, and the rows' own check
        // names it. More rows all in shape could be made up by a value, and are refused.
        const bool lost = !table.retrieved || table.rows_read < *table.retrieved;
        const bool made_up = !lost && table.rows_read > *table.retrieved && reader.rows_in_shape();
        if (lost || made_up) {
            if (!table.retrieved) {
                return damaged(format_both("mdb-sql printed {} rows of the table {} and no count",
                                           table.rows_read, query_.table),
                               std::move(detail));
            }
            return damaged(format_both("mdb-sql printed {} rows of the table {} and counted {}",
                                       table.rows_read, query_.table, *table.retrieved),
                           std::move(detail));
        }
        retrieved_ = *table.retrieved;
        return std::move(table.rows);
    }

    ConsoleAndUser too_large_text(OutputLimit limit) const {
        // A statement of its own (the phase's column types) names no table.
        const std::string table = query_.table.empty() ? "?" : query_.table;
        switch (limit) {
            case OutputLimit::table_bytes:
                return format_both(
                    "the rows of the table {} take more than {} MB, more than any championship "
                    "needs",
                    table, megabytes_text(settings_.max_table_bytes));
            case OutputLimit::all_bytes:
                return format_both(
                    "the rows of the table {} and of the tables read with it take more than {} "
                    "MB, more than any championship needs",
                    table, megabytes_text(settings_.max_all_bytes));
            case OutputLimit::line:
                return format_both("the table {} holds a row longer than any championship has",
                                   table);
            case OutputLimit::rows:
                break;
        }
        return format_both("the table {} holds more than {} rows, more than any championship has",
                           table, settings_.max_rows);
    }

    // What mdb-count said, or why it could not be run.
    struct Counted {
        ProcessOutput output;
        std::optional<SqlFailure> failure;
        std::string said;
    };

    Counted count_rows() {
        Counted counted;
        if (cancel_ != nullptr && cancel_->load()) {
            counted.failure = failure({"cancelled", "cancelled"}, "");
            return counted;
        }
        try {
            counted.output = run_process({mdb_tools_program(settings_, "mdb-count"),
                                          mdb_sql_file_argument(dbs_path_), query_.table},
                                         "", options());
            counted.said = counted.output.standard_error;
        } catch (const std::bad_alloc&) {
            counted.failure = failure(format_both("there is not enough memory"), "");
        } catch (const std::exception& error) {
            counted.failure =
                failure(format_both("mdb-count could not be run: {}", error.what()), "");
        }
        return counted;
    }

    // The count of rows that the file records for the table, against mdb-sql's count.
    std::optional<SqlFailure> count_fault(std::size_t rows, Counted& counted) {
        if (counted.failure) {
            return std::move(counted.failure);
        }
        ProcessOutput& output = counted.output;
        if (auto fault = abnormal_end("mdb-count", output, settings_)) {
            return fault;
        }
        std::string_view text = output.standard_output;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.remove_suffix(1);
        }
        std::size_t recorded = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), recorded);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            return damaged(
                format_both("mdb-count gave no count of rows for the table {}", query_.table),
                std::move(output.standard_error));
        }
        if (recorded != rows) {
            return damaged(format_both("the table {} records {} rows, of which {} could be read",
                                       query_.table, recorded, rows),
                           std::move(output.standard_error));
        }
        return std::nullopt;
    }

    const std::string& dbs_path_;
    const TableQuery& query_;
    const MdbSqlSettings& settings_;
    const std::string& home_;
    const std::atomic<bool>* cancel_;
    RowBytesBudget* const shared_;
    const RowHandover handover_;
    std::string said_;
    std::size_t retrieved_ = 0;  // mdb-sql's own count of the rows
};

// Something that is there but is no regular file (a FIFO, a device) could block whoever
// opens it, or be changed by reading it; mdb-sql is never given one.
std::optional<SqlFailure> not_a_regular_file(const std::string& dbs_path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(to_path(dbs_path), error);
    if (error || std::filesystem::is_regular_file(status) ||
        std::filesystem::is_directory(status)) {
        return std::nullopt;  // missing files and folders: mdb-sql says so itself
    }
    return failure(format_both("the database is not a regular file"), "");
}

}  // namespace

ConsoleAndUser too_long_text(const char* command, const MdbSqlSettings& settings) {
    return format_both("{} was still running after {} seconds and was stopped", command,
                       seconds_text(settings.time_limit));
}

ProcessOptions mdb_tools_options(const MdbSqlSettings& settings, const std::string& home) {
    ProcessOptions options;
    options.silence_limit = settings.silence_limit;
    // What changes mdbtools' output is fixed here: its character set conversions (MDBICONV,
    // MDB_JET3_CHARSET), the locale, and its options (MDBOPTS, by leaving it out). The
    // search path stays, for the commands themselves.
    std::vector<std::string> environment = {"HOME=" + home, "LC_ALL=C.UTF-8", "LANG=C.UTF-8",
                                            "MDBICONV=UTF-8", "MDB_JET3_CHARSET=CP1252"};
    if (const char* path = std::getenv("PATH")) {
        environment.push_back(std::string("PATH=") + path);
    }
    options.environment = std::move(environment);
    return options;
}

SqlResult query_mdb_sql(const std::string& dbs_path, const std::string& sql,
                        const MdbSqlSettings& settings) {
    Console console;
    return query_mdb_sql(dbs_path, sql, settings, console, nullptr);
}

SqlResult query_mdb_sql(const std::string& dbs_path, const std::string& sql,
                        const MdbSqlSettings& settings, Console& console,
                        const std::atomic<bool>* cancel) {
    const PrivateFolder home;
    const TableQuery query{"", sql};
    if (auto fault = not_a_regular_file(dbs_path)) {
        write_statement_failure(console, *fault, sql);
        return std::move(*fault);
    }
    TableRun run(dbs_path, query, settings, home.path(), cancel);
    SqlResult result = run.run(false);
    console.to_standard_error(run.said());
    if (!result.ok()) {
        write_statement_failure(console, result.failure(), sql);
    }
    return result;
}

std::vector<SqlResult> query_mdb_sql_tables(const std::string& dbs_path,
                                            const std::vector<TableQuery>& queries,
                                            const MdbSqlSettings& settings,
                                            const TableReadInOrder& in_order,
                                            const RowsHandedOver& handed_over,
                                            const std::function<void()>& started) {
    std::vector<SqlResult> results;
    if (queries.empty()) {
        return results;
    }
    if (auto fault = not_a_regular_file(dbs_path)) {
        write_statement_failure(*fault, queries.front().sql);
        results.emplace_back(std::move(*fault));
        return results;
    }
    const PrivateFolder home;
    RowBytesBudget all_rows(settings.max_all_bytes);
    const std::size_t count = queries.size();
    // A failure makes every later statement pointless: its own failure would never be told.
    std::deque<std::atomic<bool> > cancel(count);
    std::vector<std::optional<SqlResult> > done(count);
    std::mutex done_mutex;
    std::condition_variable one_done;
    std::vector<std::unique_ptr<TableRun> > runs;
    for (std::size_t i = 0; i < count; ++i) {
        runs.push_back(std::make_unique<TableRun>(
            dbs_path, queries[i], settings, home.path(), &cancel[i], &all_rows,
            handed_over.table == i ? handed_over.rows : RowHandover{}));
    }
    {
        std::vector<std::jthread> threads;
        threads.reserve(count);
        // The last table first: a championship's results are its biggest table by far, and
        // the time of the whole reading is the time of that one statement.
        for (std::size_t i = count; i-- > 0;) {
            threads.emplace_back([&, i] {
                // Nothing may leave the thread: a failure is the statement's result.
                SqlResult result = [&]() -> SqlResult {
                    try {
                        return runs[i]->run(true);
                    } catch (const std::bad_alloc&) {
                        return failure(format_both("there is not enough memory"), "");
                    }
                }();
                if (!result.ok()) {
                    for (std::size_t later = i + 1; later < count; ++later) {
                        cancel[later].store(true);
                    }
                }
                {
                    const std::lock_guard lock(done_mutex);
                    done[i] = std::move(result);
                }
                one_done.notify_all();
            });
        }
        if (started) {
            try {
                started();
            } catch (...) {
                for (std::atomic<bool>& given_up : cancel) {
                    given_up.store(true);
                }
                throw;
            }
        }
        for (std::size_t i = 0; in_order && i < count; ++i) {
            std::unique_lock lock(done_mutex);
            one_done.wait(lock, [&] { return done[i].has_value(); });
            lock.unlock();
            if (!done[i]->ok()) {
                break;
            }
            in_order(i, *done[i]);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        write_to_standard_error(runs[i]->said());
        const bool ok = done[i]->ok();
        if (!ok) {
            write_statement_failure(done[i]->failure(), queries[i].sql);
        }
        results.push_back(std::move(*done[i]));
        if (!ok) {
            break;
        }
    }
    return results;
}

}  // namespace tebrio
