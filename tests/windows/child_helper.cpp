// A child for the Windows child-process tests, doing on request what the tests need a child
// to do (Windows has no sh, cat or sleep to do it):
//
//   child_helper args ARG...        prints each argument as [ARG], in UTF-8
//   child_helper cat                copies its input to its output
//   child_helper errors N           N zero bytes and "end" on standard error, "done" on output
//   child_helper exit N             ends with status N
//   child_helper environment        prints its environment, one NAME=value a line, sorted
//   child_helper pid-and-wait       prints its process id, then waits for ever in silence
//   child_helper drip               prints its process id, then a line every 50 ms for ever
//   child_helper leave-behind FILE  starts "pid-and-wait", writes that child's id to FILE
//                                   (last), then waits for ever, or with "and-end" ends

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "platform/wide_text.h"

namespace {

void put(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void wait_for_ever() {
    for (;;) {
        ::Sleep(INFINITE);
    }
}

// Started the plain way, holding our standard handles, as whatever a real child starts: it
// is in our job, if we are in one, and keeps our pipes open for as long as it lives.
DWORD start_waiting_child(const std::wstring& self) {
    std::wstring line = L"\"" + self + L"\" pid-and-wait";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &started)) {
        std::exit(90);
    }
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return started.dwProcessId;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        args.push_back(tebrio::utf8_text(wide[i]));
    }
    const std::string mode = args.size() > 1 ? args[1] : "";
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (mode == "args") {
        for (std::size_t i = 2; i < args.size(); ++i) {
            put("[" + args[i] + "]");
        }
    } else if (mode == "cat") {
        char buffer[65536];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
            std::fwrite(buffer, 1, n, stdout);
        }
    } else if (mode == "errors") {
        const std::string zeros(std::stoul(args.at(2)), '\0');
        std::fwrite(zeros.data(), 1, zeros.size(), stderr);
        std::fputs("end", stderr);
        put("done\n");
    } else if (mode == "exit") {
        return std::stoi(args.at(2));
    } else if (mode == "environment") {
        std::vector<std::string> entries;
        wchar_t* block = ::GetEnvironmentStringsW();
        for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
            entries.push_back(tebrio::utf8_text(entry));
        }
        ::FreeEnvironmentStringsW(block);
        std::sort(entries.begin(), entries.end());
        for (const std::string& entry : entries) {
            put(entry + "\n");
        }
    } else if (mode == "pid-and-wait") {
        put(std::to_string(::GetCurrentProcessId()) + "\n");
        wait_for_ever();
    } else if (mode == "drip") {
        put(std::to_string(::GetCurrentProcessId()) + "\n");
        for (;;) {
            put("drop\n");
            ::Sleep(50);
        }
    } else if (mode == "leave-behind") {
        const DWORD child = start_waiting_child(wide[0]);
        {
            std::ofstream file(tebrio::to_path(args.at(2)) += L".part");
            file << child << "\n";
        }
        // Whole or not at all for whoever waits on it.
        std::filesystem::rename(tebrio::to_path(args.at(2)) += L".part",
                                tebrio::to_path(args.at(2)));
        if (args.size() > 3 && args[3] == "and-end") {
            return 0;
        }
        wait_for_ever();
    } else {
        std::fputs("child_helper: no such mode\n", stderr);
        return 2;
    }
    std::fflush(stdout);
    return 0;
}
