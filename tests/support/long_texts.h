#pragma once
// A championship whose texts are as long as their columns allow, in realistic words: four
// swims of one event, so that every quarter of a card sheet holds one long card.

#include <string>

#include "support/championship_db.h"

namespace tebrio::fixture {

struct LongTexts {
    static constexpr const char* kTitle =
        "XXXIV Campionato Galego de Inverno Open de Natación - Trofeo Concello de Pontevedra, "
        "Deputación Lugo";  // 100
    static constexpr const char* kVenue =
        "PISCINA MUNICIPAL CUBERTA DO COMPLEXO DA XUNQUEIRA";  // 50
    static constexpr const char* kClubCode = "LU-RIBADEO";     // 10
    static constexpr const char* kClubName =
        "Agrupación Deportiva e Cultural de Natación Mariña Lucense de Ribadeo - Sección de "
        "Natación Adaptada";                                         // 100
    static constexpr const char* kLicence = "GAL-36-2008-00123456";  // 20
    static constexpr const char* kFamilyName =
        "Fernández de Villaverde-Domínguez de Peña y Castro";  // 50
    static constexpr const char* kGivenName =
        "María de los Ángeles Inmaculada Concepción Xoaniña";  // 50
    static constexpr const char* kCategory = "MASTER +80";     // 10
};

// Event 999, 200 m backstroke, preliminaries on 30/09/2026; units and lanes 32767.
ChampionshipDb long_text_championship();

}  // namespace tebrio::fixture
