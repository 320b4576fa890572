#include "specific_classes/korva_logo.h"

namespace tebrio::korva_logo {

std::string getData() { return {}; }  // placeholder until the picture lands

}  // namespace tebrio::korva_logo
