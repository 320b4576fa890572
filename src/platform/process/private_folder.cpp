/*
 * Creates a uniquely named folder with termination requests blocked in the calling thread,
 * registers it for removal on such a request, and deletes the tree on destruction.
 */
#include "platform/process/private_folder.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tebrio {

PrivateFolder::PrivateFolder() {
    const char* const base = std::getenv("TMPDIR");
    std::string pattern = (base != nullptr && *base != '\0') ? base : "/tmp";
    pattern += "/tebrio-home-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
    name.push_back('\0');
    // A request that came between the making and the registration would leave it behind.
    sigset_t requests;
    sigemptyset(&requests);
    termination::add_requests(requests);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &requests, &previous);
    if (::mkdtemp(name.data()) != nullptr) {
        path_ = name.data();
        made_ = true;
        on_signal_.emplace(path_);
    } else {
        path_ = "/nonexistent";
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

PrivateFolder::~PrivateFolder() {
    if (made_) {
        std::error_code ignored;
        // This runs before on_signal_ is destroyed, so the folder stays registered until its
        // removal has been tried.
        std::filesystem::remove_all(path_, ignored);
    }
}

}  // namespace tebrio
