#pragma once
// The embedded PNG of the korva_ico module (base64 text kept in the program).

#include <string>

namespace tebrio::korva_ico {

// The bytes of the PNG file.
std::string getData();

}  // namespace tebrio::korva_ico
