#pragma once
// Running the real tebrio-batch from the program folder, and looking at what it left in
// its output folder.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace tebrio::test {

// The tebrio-batch beside the test binaries (the program folder).
std::filesystem::path batch_program();

// tebrio-batch with `arguments`, started through the shell script `script` when one is
// given ("$@" being the command: `sh -c '<script>' sh tebrio-batch <arguments>`).
CommandResult run_batch(const std::vector<std::string>& arguments, const std::string& script = {});

// The names in a folder, hidden ones included.
std::set<std::string> names_in(const std::filesystem::path& folder);

std::string file_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::string& bytes);

// An earlier PDF of cards that a failed run must leave as it is: a real PDF's first
// line, then bytes of every value.
std::string earlier_pdf_bytes();

// The last line of a program's standard error that is not empty: its own message, after
// what mdb-sql may have printed before it.
std::string last_line(const std::string& text);

}  // namespace tebrio::test
