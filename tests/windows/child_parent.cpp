// Runs child_helper's "pid-and-wait" through run_process and writes its process id to the
// file named by its argument, then waits to be killed: the test of a program's end taking
// its children with it.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/path_text.h"
#include "platform/process/child_process.h"
#include "platform/program_folder.h"
#include "platform/wide_text.h"

#include <shellapi.h>

int main() {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (count != 2) {
        return 2;
    }
    const std::filesystem::path file = tebrio::to_path(tebrio::utf8_text(wide[1]));
    tebrio::ProcessOptions options;
    options.silence_limit = std::chrono::milliseconds(0);
    bool written = false;
    options.on_output = [&](std::string_view piece) {
        if (!written) {
            std::filesystem::path part = file;
            part += L".part";
            std::ofstream(part) << piece;
            std::filesystem::rename(part, file);
            written = true;
        }
    };
    tebrio::run_process({tebrio::program_folder() + "\\child_helper.exe", "pid-and-wait"}, "",
                        options);
    return 0;
}
