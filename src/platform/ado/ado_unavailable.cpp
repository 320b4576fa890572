// Outside Windows there is no ADO: every opening fails, and the "win" back end then fails
// each statement the way it does when a database cannot be opened.

#ifndef _WIN32

#include "platform/ado/ado.h"

namespace tebrio {
namespace {

class UnavailableProvider : public AdoProvider {
  public:
    std::unique_ptr<AdoConnection> open(const std::string&) override {
        throw AdoError("ADO is only available on Windows");
    }
};

}  // namespace

std::unique_ptr<AdoProvider> make_platform_ado_provider() {
    return std::make_unique<UnavailableProvider>();
}

}  // namespace tebrio

#endif
