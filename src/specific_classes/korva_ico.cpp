#include "specific_classes/korva_ico.h"

namespace tebrio::korva_ico {

std::string getData() { return {}; }  // placeholder until the picture lands

}  // namespace tebrio::korva_ico
