// The batch command where a run could once destroy the database, print a partial
// championship with exit 0, hang, leave files behind or lose its message: each case ends
// with a clear message and a non-zero status, or succeeds completely.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/translate.h"
#include "reliability/bad_databases.h"
#include "reliability/batch_support.h"
#include "specific_classes/database/statements.h"
#include "support/generated_championship.h"
#include "support/pdf_words.h"
#include "support/process.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using Clock = std::chrono::steady_clock;

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

bool process_gone(pid_t pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        if (::kill(pid, 0) != 0 && errno == ESRCH) {
            return true;
        }
        // A killed orphan stays a zombie until init reaps it; that counts as gone.
        std::error_code ignored;
        const std::string stat = file_bytes("/proc/" + std::to_string(pid) + "/stat");
        const auto close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The start of the message for a damaged file, up to the reason's own words.
std::string damaged_message_start(const fs::path& database) {
    const std::string reason = format_translated("the file is damaged or cut short ({})", "");
    const std::string message =
        format_translated("Cannot read the database \"{}\": {}", database.string(), reason);
    return message.substr(0, message.size() - 1);
}

std::string all_words(const fs::path& pdf) {
    std::string text;
    for (const PdfWord& word : read_pdf_words(pdf).words) {
        text += word.text + " ";
    }
    return text;
}

class Hardening : public testing::Test {
  protected:
    // The program's own catalogue, for the messages as the program prints them.
    static void SetUpTestSuite() {
        const fs::path start = fs::current_path();
        fs::current_path(built_program_folder());
        install_catalogue("gl");
        fs::current_path(start);
    }

    void SetUp() override {
        fixture::good_championship().write(database_);
        fs::create_directory(bin_);
    }

    // A stand-in for an mdbtools command, first on the search path of the runs below.
    void stand_in(const std::string& command, const std::string& script) {
        write_bytes(bin_ / command, "#!/bin/sh\n" + script);
        fs::permissions(bin_ / command, fs::perms::owner_all);
    }
    CommandResult run_with_stand_ins(const std::vector<std::string>& arguments) {
        return run_batch(arguments, "PATH=" + quoted(bin_) + ":\"$PATH\" exec \"$@\"");
    }
    void expect_failed_without_pdf(const CommandResult& run, const std::string& part) {
        EXPECT_EQ(run.signal, 0) << run.err;
        EXPECT_EQ(run.exit_status, 1) << run.err;
        EXPECT_THAT(last_line(run.err), HasSubstr(part)) << run.err;
        EXPECT_FALSE(fs::exists(output_));
    }

    // A failure that leaves the earlier PDF as it was and nothing of its own beside it.
    void expect_failed_keeping_the_earlier_pdf(const CommandResult& run, const std::string& part) {
        EXPECT_EQ(run.signal, 0) << run.err;
        EXPECT_EQ(run.exit_status, 1) << run.err;
        EXPECT_THAT(last_line(run.err), HasSubstr(part)) << run.err;
        EXPECT_EQ(file_bytes(output_), earlier_pdf_bytes());
        for (const std::string& name : names_in(folder_.path())) {
            EXPECT_EQ(name.rfind(".tebrio-", 0), std::string::npos) << name;
        }
    }

    TempFolder folder_;
    const fs::path database_ = folder_ / "meet.mdb";
    const fs::path output_ = folder_ / "referee_tokens.pdf";
    const fs::path bin_ = folder_ / "bin";
    const std::string real_mdb_sql_ = "/usr/bin/mdb-sql";
};

TEST_F(Hardening, AnOutputThatIsTheDatabaseItselfIsRefused) {
    const std::string before = file_bytes(database_);
    fs::create_symlink(database_, folder_ / "link.pdf");
    fs::create_hard_link(database_, folder_ / "second name.pdf");
    fs::create_directory(folder_ / "sub");
    for (const fs::path& output : {database_, folder_ / "link.pdf", folder_ / "second name.pdf",
                                   folder_ / "sub/../meet.mdb"}) {
        const CommandResult run = run_batch({database_.string(), output.string()});
        EXPECT_EQ(run.exit_status, 1) << output;
        EXPECT_EQ(last_line(run.err),
                  format_translated("Cannot write the PDF file \"{}\": it is the championship "
                                    "database itself",
                                    output.string()));
        EXPECT_EQ(file_bytes(database_), before) << output;
    }
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.pdf"));
}

TEST_F(Hardening, AnOutputThatExistsAndIsNoRegularFileIsLeftAlone) {
    const fs::path fifo = folder_ / "fifo.pdf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socket_path = folder_ / "socket.pdf";
    const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::vector<fs::path> outputs = {fifo, socket_path};
    // A device node of its own (the null device's numbers), never the system's.
    const fs::path device = folder_ / "device.pdf";
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        outputs.push_back(device);
    }
    fs::create_symlink(fifo, folder_ / "link to fifo.pdf");
    outputs.push_back(folder_ / "link to fifo.pdf");
    for (const fs::path& output : outputs) {
        const fs::file_type type = fs::status(output).type();
        const CommandResult run = run_batch({database_.string(), output.string()});
        EXPECT_EQ(run.exit_status, 1) << output;
        EXPECT_THAT(last_line(run.err),
                    HasSubstr(tr("it is not a regular file (a device, a FIFO or a socket)")))
            << output;
        EXPECT_EQ(fs::status(output).type(), type) << output;
    }
    ::close(socket_fd);
    for (const std::string& name : names_in(folder_.path())) {
        EXPECT_EQ(name.rfind(".tebrio-", 0), std::string::npos) << name;
    }
}

TEST_F(Hardening, ADanglingSymbolicLinkIsNotReplaced) {
    const fs::path link = folder_ / "tokens.pdf";
    fs::create_symlink(folder_ / "printed" / "tokens.pdf", link);
    const CommandResult run = run_batch({database_.string(), link.string()});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(last_line(run.err),
                HasSubstr(tr("it is a symbolic link to a file that does not exist")));
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), folder_ / "printed" / "tokens.pdf");
}

TEST_F(Hardening, AFifoAsTheDatabaseIsNeverOpened) {
    const fs::path fifo = folder_ / "pipe.mdb";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto start = Clock::now();
    const CommandResult run = run_batch({fifo.string(), output_.string()});
    expect_failed_without_pdf(
        run, format_translated("Cannot read the database \"{}\": {}", fifo.string(),
                               tr("it is not a regular file")));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

TEST_F(Hardening, AnMdbSqlThatNeverAnswersIsStoppedWithItsGroup) {
    stand_in("mdb-sql", "echo $$ >> \"$(dirname \"$0\")/pids\"\nsleep 1000 &\nwait\n");
    const auto start = Clock::now();
    const CommandResult run = run_with_stand_ins({database_.string(), output_.string()});
    const auto took = Clock::now() - start;
    expect_failed_without_pdf(
        run,
        format_translated("{} gave no answer for {} seconds and was stopped", "mdb-sql", "30"));
    EXPECT_THAT(last_line(run.err), HasSubstr("\"" + database_.string() + "\""));
    EXPECT_GE(took, std::chrono::seconds(29));
    EXPECT_LT(took, std::chrono::seconds(60));
    const std::string pids = file_bytes(bin_ / "pids");
    EXPECT_FALSE(pids.empty());
    for (std::size_t at = 0; at < pids.size();) {
        const std::size_t end = pids.find('\n', at);
        const pid_t pid = std::stoi(pids.substr(at, end - at));
        EXPECT_TRUE(process_gone(pid)) << pid;
        at = end + 1;
    }
}

TEST_F(Hardening, ChildrenLeftHoldingTheOutputDoNotKeepTheRunWaiting) {
    stand_in("mdb-sql", real_mdb_sql_ + " \"$@\"\nsleep 1000 &\nexit 0\n");
    const auto start = Clock::now();
    const CommandResult run = run_with_stand_ins({database_.string(), output_.string()});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(file_bytes(output_).substr(0, 5), "%PDF-");
}

// The phase's dates (the column's type through DESCRIBE TABLE, then mdb-export for a
// Date/Time column) are looked up while the five statements run, yet what that lookup says
// is told where the phase is read: after every statement, and only when the tables before
// it were read without a fault. A run that ends earlier says nothing of it, and does not
// wait for it.
TEST_F(Hardening, TheDateLookupIsToldOnlyWhereThePhaseIsRead) {
    const std::string real = "printf '%s\\n' \"$sql\" | " + real_mdb_sql_ + " \"$@\"\n";
    const std::string describe_refused =
        "sql=$(cat)\ncase \"$sql\" in DESCRIBE*) echo 'describe refused' >&2; exit 3 ;; esac\n" +
        real;
    struct Case {
        const char* name;
        std::string mdb_sql;
        std::string mdb_export;  // a stand-in, when not empty
        bool datetime;           // the startdate is a Date/Time column
        bool unknown_club;       // a register row refers to no club
        std::string out;         // the console lines on standard output
        std::string said;        // the lookup's standard error, just before the message
        std::vector<std::string> message_parts;
    };
    const Case cases[] = {
        {"the type lookup fails",
         describe_refused,
         "",
         false,
         false,
         "Error no contemplado:  mdb-sql ended with exit status 3\n"
         "Erro ao executar:  DESCRIBE TABLE phase\n",
         "describe refused\n",
         {format_translated("Cannot read the table {} of \"{}\": {}", "phase", database_.string(),
                            format_translated("{} ended with exit status {}", "mdb-sql", 3) +
                                " (mdb-sql: describe refused)")}},
        // A faulty row matters only through the cards it takes, which are known once every
        // table is read: a table that cannot be read ends the generation first.
        {"a register row at fault leaves the failing type lookup to be told",
         describe_refused,
         "",
         false,
         true,
         "Error no contemplado:  mdb-sql ended with exit status 3\n"
         "Erro ao executar:  DESCRIBE TABLE phase\n",
         "describe refused\n",
         {format_translated("Cannot read the table {} of \"{}\": {}", "phase", database_.string(),
                            format_translated("{} ended with exit status {}", "mdb-sql", 3) +
                                " (mdb-sql: describe refused)")}},
        {"a statement before phase fails while the lookup hangs",
         "sql=$(cat)\ncase \"$sql\" in DESCRIBE*) exec sleep 1000 ;;\n"
         "*'from register'*) echo 'register refused' >&2; exit 4 ;; esac\n" +
             real,
         "",
         false,
         false,
         std::string("Error no contemplado:  mdb-sql ended with exit status 4\n") +
             "Erro ao executar:  " + statements::kRegister + "\n",
         "",
         {"register", "register refused"}},
        {"mdb-export fails",
         real_mdb_sql_ + " \"$@\"\n",
         "echo 'export refused' >&2\nexit 5\n",
         true,
         false,
         "Error no contemplado:  mdb-export ended with exit status 5\n"
         "Erro ao executar:  mdb-export " +
             database_.string() + " phase\n",
         "export refused\n",
         {"phase", format_translated("mdb-export ended with exit status {}", 5), "export refused"}},
        {"a register row at fault leaves the failing mdb-export to be told",
         real_mdb_sql_ + " \"$@\"\n",
         "echo 'export refused' >&2\nexit 5\n",
         true,
         true,
         "Error no contemplado:  mdb-export ended with exit status 5\n"
         "Erro ao executar:  mdb-export " +
             database_.string() + " phase\n",
         "export refused\n",
         {"phase", format_translated("mdb-export ended with exit status {}", 5), "export refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::ChampionshipDb db =
            c.datetime ? fixture::ChampionshipDb() : fixture::good_championship();
        if (c.datetime) {
            db.schema("phase").set_type("startdate", fixture::ColumnType::datetime());
            db.championship("C", "V")
                .club("LUG", "L")
                .registration(1, "111", "Núñez", "María José", "F", "LUG", 2008)
                .phase("F", "100L", "ABS", 1, 1, 1, fixture::Date{2017, 3, 4})
                .result("F", "100L", "ABS", 1, 1, 1, 4);
        }
        if (c.unknown_club) {
            db.registration(4, "444", "Pazos", "Brais", "M", "ORE", 2006)
                .result("F", "100L", "ABS", 1, 4, 2, 1);
        }
        db.write(database_);
        stand_in("mdb-sql", c.mdb_sql);
        std::error_code ignored;
        fs::remove(bin_ / "mdb-export", ignored);
        if (!c.mdb_export.empty()) {
            stand_in("mdb-export", c.mdb_export);
        }
        const auto start = Clock::now();
        const CommandResult run = run_with_stand_ins({database_.string(), output_.string()});
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(run.exit_status, 1) << run.err;
        EXPECT_FALSE(fs::exists(output_));
        EXPECT_EQ(run.out, c.out);
        for (const std::string& part : c.message_parts) {
            EXPECT_THAT(last_line(run.err), HasSubstr(part)) << run.err;
        }
        for (const char* lookup_words : {"describe refused", "export refused"}) {
            if (c.said.find(lookup_words) == std::string::npos) {
                EXPECT_THAT(run.err, Not(HasSubstr(lookup_words)));
            }
        }
        if (!c.said.empty()) {
            const std::string said_and_message = c.said + last_line(run.err) + "\n";
            ASSERT_GE(run.err.size(), said_and_message.size()) << run.err;
            EXPECT_EQ(run.err.substr(run.err.size() - said_and_message.size()), said_and_message);
        }
    }
}

// mdb-sql as it behaves on damaged files: it prints what it could read, warns or not, and
// ends with status 0.
TEST_F(Hardening, RowsLostByMdbSqlEndTheRunAsADamagedFile) {
    struct Damage {
        const char* name;
        std::string script;
    };
    const std::string real = real_mdb_sql_ + " \"$@\"";
    // The statement kept, so that only the result table's output is changed.
    const std::string result_only = "sql=$(cat)\nprintf '%s\\n' \"$sql\" | " + real +
                                    " | case \"$sql\" in *'from result'*) sed ";
    const Damage damages[] = {
        {"warning on standard error",
         real + "\necho 'Warning: page 12 from map doesn'\\''t match: Type 1, buf 2' >&2\n"},
        {"invalid data location", real + "\necho 'Invalid data location (4711)' >&2\n"},
        {"read beyond EOF", real + "\necho 'offset 8192 is beyond EOF' >&2\n"},
        // The second result row dropped without a word; the count still says four.
        {"row dropped silently", result_only + "'/^|F *|50M/d' ;; *) cat ;; esac\n"},
        // Dropped, and the count made to agree: only the file's own count shows the loss.
        {"row dropped with its count",
         result_only +
             "-e '/^|F *|50M/d' -e 's/^4 Rows retrieved/3 Rows retrieved/' ;; *) cat ;; esac\n"},
    };
    for (const Damage& damage : damages) {
        stand_in("mdb-sql", damage.script);
        const CommandResult run = run_with_stand_ins({database_.string(), output_.string()});
        SCOPED_TRACE(damage.name);
        expect_failed_without_pdf(run, damaged_message_start(database_));
    }
}

TEST_F(Hardening, MdbCountDisagreeingWithTheRowsIsADamagedFile) {
    stand_in("mdb-count", "echo 99\n");
    const CommandResult run = run_with_stand_ins({database_.string(), output_.string()});
    expect_failed_without_pdf(run, damaged_message_start(database_));
    EXPECT_THAT(last_line(run.err),
                HasSubstr(format_translated("the table {} records {} rows, of which {} could be "
                                            "read",
                                            "championship", 99, 1)));
}

TEST_F(Hardening, TheUsersEnvironmentDoesNotReachMdbSql) {
    fs::create_directory(folder_ / "home");
    write_bytes(folder_ / "home" / ".mdbhistory", "select * from nowhere\n");
    const CommandResult run =
        run_batch({database_.string(), output_.string()},
                  "MDBICONV=ASCII MDB_JET3_CHARSET=bogus MDBOPTS=debug_row LC_ALL=C LANG=C HOME=" +
                      quoted(folder_ / "home") + " exec \"$@\"");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_THAT(all_words(output_), HasSubstr("Núñez"));
}

// mdb-sql answering with endless long rows: the reading stops at a cap on what the rows take
// in memory, long before their number would stop it, and names the table. The address-space
// limit is far above the caps and far below what the rows' number alone would allow.
TEST_F(Hardening, EndlessLongRowsStopAtTheMemoryTheyTakeNamingTheTable) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    const std::string long_row = "|" + std::string(1000, 'x') + "|" + std::string(1000, 'y') + "|";
    const std::string endless = "printf '|a|b|\\n'\nexec yes '" + long_row + "'\n";
    struct Case {
        const char* name;
        std::string script;
        std::string reason;
    };
    const Case cases[] = {
        {"every table at once", "cat >/dev/null\n" + endless,
         format_translated("the rows of the table {} and of the tables read with it take more "
                           "than {} MB, more than any championship needs",
                           "championship", "512")},
        {"the result table alone",
         "sql=$(cat)\ncase \"$sql\" in *'from result'*) " + endless + ";; esac\n" +
             "printf '%s\\n' \"$sql\" | " + real_mdb_sql_ + " \"$@\"\n",
         format_translated(
             "the rows of the table {} take more than {} MB, more than any championship needs",
             "result", "256")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(output_, earlier_pdf_bytes());
        stand_in("mdb-sql", c.script);
        const CommandResult run =
            run_batch({database_.string(), output_.string()},
                      "ulimit -v 1500000; PATH=" + quoted(bin_) + ":\"$PATH\" exec \"$@\"");
        expect_failed_keeping_the_earlier_pdf(
            run,
            format_translated("Cannot read the database \"{}\": {}", database_.string(), c.reason));
    }
}

// A file-size limit below the PDF's size: the write fails with the system's reason, the
// temporary file goes and the earlier PDF stays; no signal ends the run halfway.
TEST_F(Hardening, AFileSizeLimitIsAFailedWriteNotASilentEnd) {
    write_bytes(output_, earlier_pdf_bytes());
    const CommandResult run =
        run_batch({database_.string(), output_.string()}, "ulimit -f 2 && exec \"$@\"");
    expect_failed_keeping_the_earlier_pdf(
        run, format_translated("Cannot write the PDF file \"{}\": {}", output_.string(),
                               std::generic_category().message(EFBIG)));
}

// The PDF in place, then the summary cannot be written: not status 1, which says that no
// PDF was written, but a status of its own, with the PDF whole.
TEST_F(Hardening, ASummaryThatCannotBeWrittenKeepsThePdfAndSaysSo) {
    write_bytes(output_, earlier_pdf_bytes());
    const CommandResult run =
        run_batch({database_.string(), output_.string()}, "exec \"$@\" >/dev/full");
    EXPECT_EQ(run.exit_status, 4) << run.err;
    EXPECT_EQ(last_line(run.err),
              format_translated("tebrio-batch: cannot write to standard output: {}",
                                std::generic_category().message(ENOSPC)));
    EXPECT_THAT(all_words(output_), HasSubstr("Núñez"));
}

// What the toolkit logs by itself (a note on a ZIP archive with bytes after it, its own
// words for one it cannot read) never reaches the console; our message alone does.
TEST_F(Hardening, TheToolkitsOwnLogStaysOffTheConsole) {
    const char* const source = std::getenv("TEBRIO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string archive = file_bytes(fs::path(source) / "examples/demo.lxf");
    const fs::path trailing = folder_ / "trailing.lxf";
    write_bytes(trailing, archive + std::string(100, 'A'));
    const CommandResult good = run_batch({trailing.string(), output_.string()});
    EXPECT_EQ(good.exit_status, 0) << good.err;
    EXPECT_EQ(good.err, "");

    const fs::path unreadable = folder_ / "unreadable.lxf";
    write_bytes(unreadable, archive + std::string(70000, 'A'));
    const CommandResult bad = run_batch({unreadable.string(), output_.string()});
    EXPECT_EQ(bad.exit_status, 1);
    EXPECT_EQ(bad.err,
              format_translated("Cannot read the Lenex file \"{}\": {}", unreadable.string(),
                                tr("the ZIP archive is damaged or cut short")) +
                  "\n");
}

// A start list saved with nothing in it is called empty, not a database of another kind.
TEST_F(Hardening, AFileOfNothingButBlankSpaceIsCalledEmpty) {
    for (const std::string& bytes : {std::string(" \n\r\n\t"), std::string("\xEF\xBB\xBF\n")}) {
        const fs::path start_list = folder_ / "meet.lef";
        write_bytes(start_list, bytes);
        const CommandResult run = run_batch({start_list.string(), output_.string()});
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(last_line(run.err),
                  format_translated("Cannot read the database \"{}\": {}", start_list.string(),
                                    tr("the file is empty: it holds nothing but blank space")));
    }
}

// The run ended by each termination request while it writes a large PDF: the temporary
// file goes with it, the earlier file stays.
TEST(TerminationRequest, RemovesTheTemporaryFileAndKeepsTheEarlierOne) {
    TempFolder folder;
    const fs::path database = folder / "large.mdb";
    fixture::generated_championship({.results = 20000}).write(database);
    const fs::path output = folder / "cards" / "referee_tokens.pdf";
    fs::create_directory(folder / "cards");
    write_bytes(output, earlier_pdf_bytes());
    for (const int request : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2}) {
        SCOPED_TRACE(request);
        Process batch({.argv = {batch_program().string(), database.string(), output.string()},
                       .in = Stream::inherit()});
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        bool writing = false;
        while (!writing && Clock::now() < deadline) {
            for (const std::string& name : names_in(folder / "cards")) {
                std::error_code ignored;
                writing = writing || (name.rfind(".tebrio-", 0) == 0 &&
                                      fs::file_size(folder / "cards" / name, ignored) > 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        batch.signal(request);
        const Ending ending = batch.wait();
        ASSERT_TRUE(writing) << "the temporary file never grew";
        EXPECT_EQ(ending.signal, request) << "exit status " << ending.exit_status;
        EXPECT_EQ(names_in(folder / "cards"), std::set<std::string>{"referee_tokens.pdf"});
        EXPECT_EQ(file_bytes(output), earlier_pdf_bytes());
    }
}

// The run ended while its mdb-sql runs hang: by a request, which it cleans up after, or
// by SIGKILL, which it cannot see; either way no mdb-sql runs on, and after a request no
// folder of ours is left in the temporary folder.
TEST_F(Hardening, AnEndedRunTakesTheRunningMdbSqlAlong) {
    stand_in("mdb-sql", "echo $$ >> \"$(dirname \"$0\")/pids\"\nexec sleep 1000\n");
    const fs::path temporary = folder_ / "tmp";
    for (const int end : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(end);
        std::error_code ignored;
        fs::remove(bin_ / "pids", ignored);
        fs::remove_all(temporary);
        fs::create_directory(temporary);
        Process batch(
            {.argv = {"sh", "-c",
                      "PATH=" + quoted(bin_) + ":\"$PATH\" TMPDIR=" + quoted(temporary) +
                          " exec \"$@\"",
                      "sh", batch_program().string(), database_.string(), output_.string()},
             .in = Stream::inherit()});
        // The five statements and the phase's column types.
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            const std::string pids = fs::exists(bin_ / "pids") ? file_bytes(bin_ / "pids") : "";
            if (std::count(pids.begin(), pids.end(), '\n') >= 6) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        batch.signal(end);
        const Ending ending = batch.wait();
        EXPECT_EQ(ending.signal, end) << "exit status " << ending.exit_status;
        const std::string pids = file_bytes(bin_ / "pids");
        ASSERT_FALSE(pids.empty());
        for (std::size_t at = 0; at < pids.size();) {
            const std::size_t line_end = pids.find('\n', at);
            const pid_t child = std::stoi(pids.substr(at, line_end - at));
            EXPECT_TRUE(process_gone(child)) << child;
            if (!process_gone(child)) {
                ::kill(child, SIGKILL);
            }
            at = line_end + 1;
        }
        if (end != SIGKILL) {
            EXPECT_EQ(names_in(temporary), std::set<std::string>{});
        }
    }
}

TEST_F(Hardening, StaleTemporaryFilesOfOursAreRemovedAndNothingElse) {
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    const std::string stale = ".tebrio-0123456789ab.tmp";
    const std::string fresh = ".tebrio-fresh0000000.tmp";
    const std::string not_ours = ".tebrio-0123456789ab.tmp.keep";
    const std::string folder_like_ours = ".tebrio-folder000000.tmp";
    for (const std::string& name : {stale, fresh, not_ours}) {
        write_bytes(folder_ / name, "half a PDF");
    }
    fs::create_directory(folder_ / folder_like_ours);
    for (const std::string& name : {stale, not_ours, folder_like_ours}) {
        fs::last_write_time(folder_ / name, old);
    }
    const CommandResult run = run_batch({database_.string(), output_.string()});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::set<std::string> names = names_in(folder_.path());
    EXPECT_FALSE(names.contains(stale));
    EXPECT_TRUE(names.contains(fresh));
    EXPECT_TRUE(names.contains(not_ours));
    EXPECT_TRUE(names.contains(folder_like_ours));
}

TEST_F(Hardening, OutputNamesUpToTheSystemsLimitAreWritten) {
    for (const std::size_t length : {241u, 250u, 255u}) {
        const fs::path output = folder_ / (std::string(length - 4, 'n') + ".pdf");
        const CommandResult run = run_batch({database_.string(), output.string()});
        EXPECT_EQ(run.exit_status, 0) << length << run.err;
        EXPECT_EQ(file_bytes(output).substr(0, 5), "%PDF-") << length;
    }
}

TEST_F(Hardening, ARemovedStartFolderFailsClearlyForRelativePaths) {
    // A name of its own, so that a wrong run writing at the root is seen and tidied away.
    const std::string name = "tebrio-gone-" + std::to_string(::getpid()) + ".pdf";
    const fs::path gone = folder_ / "gone";
    const CommandResult run =
        run_batch({database_.string(), name}, "mkdir " + quoted(gone) + " && cd " + quoted(gone) +
                                                  " && rmdir " + quoted(gone) + " && exec \"$@\"");
    const bool at_root = fs::exists("/" + name);
    fs::remove("/" + name);
    EXPECT_FALSE(at_root);
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_EQ(last_line(run.err),
              format_translated("Cannot find \"{}\": the folder it is relative to no longer exists",
                                name));

    // Absolute paths do not need it.
    const CommandResult absolute = run_batch({database_.string(), output_.string()},
                                             "mkdir " + quoted(gone) + " && cd " + quoted(gone) +
                                                 " && rmdir " + quoted(gone) + " && exec \"$@\"");
    EXPECT_EQ(absolute.exit_status, 0) << absolute.err;
}

// Standard error a pipe whose reader has gone, as with `tebrio-batch … 2>&1 | head` once
// head has ended: the run must not die of SIGPIPE but end with its own failure status.
TEST_F(Hardening, AClosedPipeForTheMessageIsAFailureNotASignal) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    Process batch(
        {.argv = {batch_program().string(), (folder_ / "none.mdb").string(), output_.string()},
         .in = Stream::inherit(),
         .out = Stream::to_descriptor(fds[1]),
         .err = Stream::to_descriptor(fds[1])});
    ::close(fds[1]);
    const Ending ending = batch.wait();
    EXPECT_EQ(ending.signal, 0) << "ended by signal " << ending.signal;
    EXPECT_EQ(ending.exit_status, 1);
}

}  // namespace
}  // namespace tebrio::test
