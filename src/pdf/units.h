#pragma once
// Lengths handed to the writer are points (1/72 inch); the program writes its constants in
// millimetres and centimetres.

namespace tebrio::pdf {

inline constexpr double kPointsPerMm = 72.0 / 25.4;

constexpr double mm(double millimetres) {
    return millimetres * kPointsPerMm;
}
constexpr double cm(double centimetres) {
    return centimetres * 10.0 * kPointsPerMm;
}

}  // namespace tebrio::pdf
