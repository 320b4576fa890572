/*
 * Starts the batch program as a child process and gathers what it left behind: file names, file
 * contents and its final message. The runner builds one argument list and hands it to run_command.
 * The byte helpers work in binary mode and throw on failure, so a test stops instead of comparing
 * missing data.
 */
#include "reliability/batch_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/program_folder.h"

namespace tebrio::test {

namespace fs = std::filesystem;

fs::path batch_program() {
    return built_program_folder() / "tebrio-batch";
}

CommandResult run_batch(const std::vector<std::string>& arguments, const std::string& script) {
    std::vector<std::string> argv;
    if (!script.empty()) {
        // The final "sh" becomes $0, so the program and its arguments start at $1 and "$@" passes
        // them on unsplit.
        argv = {"sh", "-c", script, "sh"};
    }
    argv.push_back(batch_program().string());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_command(argv);
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing first brings out write errors that the destructor would drop.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string earlier_pdf_bytes() {
    std::string bytes = "%PDF-1.5\n% the cards printed before\n";
    for (int repeat = 0; repeat < 16; ++repeat) {
        for (int value = 0; value < 256; ++value) {
            bytes.push_back(static_cast<char>(value));
        }
    }
    return bytes;
}

std::string last_line(const std::string& text) {
    std::size_t end = text.find_last_not_of('\n');
    // Empty text, or nothing but newlines, gives an empty string.
    if (end == std::string::npos) {
        return {};
    }
    const std::size_t begin = text.rfind('\n', end);
    // For "a\nbc\n\n", end is 3 and begin is 1, so substr(2, 2) gives "bc".
    return text.substr(begin == std::string::npos ? 0 : begin + 1,
                       end - (begin == std::string::npos ? 0 : begin + 1) + 1);
}

}  // namespace tebrio::test
