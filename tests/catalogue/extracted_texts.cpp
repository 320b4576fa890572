#include "catalogue/extracted_texts.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "support/process.h"
#include "support/temp_folder.h"

namespace tebrio::test {

std::vector<std::filesystem::path> program_sources(const std::filesystem::path& source_tree) {
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source_tree)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) {
            sources.push_back(entry.path());
        }
    }
    std::sort(sources.begin(), sources.end());
    return sources;
}

std::vector<PoEntry> extract_texts(const std::vector<std::filesystem::path>& sources,
                                   Extract what) {
    const TempFolder folder;
    const std::string output = (folder.path() / "extracted.pot").string();
    // format_translated and format_both look their first argument up just as tr does;
    // tr_noop marks a text that tr looks up later.
    std::vector<std::string> command = {"xgettext", "--keyword=tr", "--keyword=format_translated:1",
                                        "--keyword=format_both:1", "--keyword=tr_noop"};
    if (what == Extract::every_string) {
        command.push_back("--extract-all");
    }
    command.insert(command.end(), {"--from-code=UTF-8", "--language=C++", "-o", output});
    for (const auto& source : sources) {
        command.push_back(source.string());
    }
    // Without a shell, so that no file name is ever reinterpreted; xgettext's warnings go
    // to the test's own output.
    if (const int status = Process({.argv = command, .in = Stream::inherit()}).wait().exit_status;
        status != 0) {
        throw std::runtime_error("xgettext ended with status " + std::to_string(status));
    }
    if (!std::filesystem::exists(output)) {
        return {};  // xgettext writes no file when it finds no text at all
    }
    std::vector<PoEntry> entries = read_po_file(output);
    std::erase_if(entries, [](const PoEntry& entry) { return entry.msgid.empty(); });
    return entries;
}

}  // namespace tebrio::test
