#pragma once

#include <string>

namespace tebrio {

// The file name a save dialog gives back, made to end in the lower-case form of `filter`
// (an extension without its dot; "*" leaves the name alone). Lengths count characters,
// not bytes, so names in any script are cut at the same place.
std::string with_extension(const std::string& name, const std::string& filter);

}  // namespace tebrio
