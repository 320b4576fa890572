/*
 * Builds three championship databases in memory: a varied one, a small one with complete
 * registrations, and one whose swimmers the caller names. In each, clubs and registrations or
 * swimmers are tied together by the club codes and numbers used here, and an event is added before
 * the swims that refer to it. A caller gets its own database and may add to it.
 */
#include "support/sample_championship.h"

namespace tebrio::fixture {

ChampionshipDb sample_championship() {
    ChampionshipDb db;
    // The registrations vary on purpose-relevant points: names in capitals, small letters, with
    // accents, an apostrophe or a hyphen. Number 3 has neither licence nor year of birth.
    db.championship("XXV Campionato Galego de Inverno", "SANTIAGO DE COMPOSTELA")
        .club("LUG", "Club Natación Lugo")
        .club("ART", "Club Ártabros")
        .club("MAR", "CN Marín-Pontevedra")
        .club("OUR", "Club Ourense Auria")
        .registration(1, "123456", "Núñez Pérez", "María José", "F", "LUG", 2008)
        .registration(2, "223344", "O'HARA", "siobhán", "F", "ART", 2007)
        .registration(3, std::nullopt, "Iglesias", "Uxía", "F", "MAR", std::nullopt)
        .registration(4, "998877", "López Castro", "Brais", "M", "OUR", 2006)
        .registration(5, "556677", "FERNÁNDEZ", "xoán", "M", "LUG", 2009)
        .registration(6, "101010", "Rodríguez-Ñores", "Antía", "F", "OUR", 2008)
        .registration(7, "202020", "Pazos", "Iago", "M", "ART", 2005);
    // Fields left out of these initialisers keep the defaults of Event, so a change to those
    // defaults changes these events too.
    const Event women_100_free{.startdate = "03/04/2017"};
    const Event men_100_free{.gendercode = "M", .phaseorder = 2, .startdate = "03/04/2017"};
    const Event women_200_back_heats{.eventcode = "200E",
                                     .phasecode = 2,
                                     .phaseorder = 3,
                                     .sessionorder = 2,
                                     .startdate = "04/04/2017"};
    // Shares session order 2 and its date with the event above, but has its own phase order, 4.
    const Event junior_men_50_fly{.gendercode = "M",
                                  .eventcode = "50M",
                                  .categorycode = "JUN",
                                  .phaseorder = 4,
                                  .sessionorder = 2,
                                  .startdate = "04/04/2017"};
    db.event(women_100_free)
        .event(men_100_free)
        .event(women_200_back_heats)
        .event(junior_men_50_fly);
    // The numbers after the event are registration, heat and lane: registration 3 swims in heat 2,
    // lane 0. Registrations 1, 5 and 6 swim twice, the others once.
    db.swim(women_100_free, 1, 1, 4)
        .swim(women_100_free, 2, 1, 5)
        .swim(women_100_free, 3, 2, 0)
        .swim(women_100_free, 6, 2, 3)
        .swim(men_100_free, 4, 1, 4)
        .swim(men_100_free, 5, 1, 3)
        .swim(women_200_back_heats, 1, 1, 2)
        .swim(women_200_back_heats, 6, 1, 7)
        .swim(junior_men_50_fly, 7, 3, 1)
        .swim(junior_men_50_fly, 5, 3, 8);
    return db;
}

ChampionshipDb good_championship() {
    ChampionshipDb db;
    // Unlike in the sample above, each of the three registrations has a licence and a year of
    // birth.
    db.championship("Campionato Galego de Inverno", "LUGO")
        .club("LUG", "Club Natación Lugo")
        .club("VIG", "Real Club Náutico de Vigo")
        .registration(1, "111", "Núñez", "María José", "F", "LUG", 2008)
        .registration(2, "222", "Viñas", "Xián", "M", "VIG", 2007)
        .registration(3, "333", "Otero", "Ana", "F", "LUG", 2009);
    const Event women_100_free;
    const Event men_200_back_heats{
        .gendercode = "M", .eventcode = "200E", .phasecode = 2, .sessionorder = 2};
    const Event women_50_fly{.eventcode = "50M", .sessionorder = 3, .startdate = "05/03/2017"};
    db.event(women_100_free).event(men_200_back_heats).event(women_50_fly);
    // Registration 3 swims in two events; the men's event has its single swim in heat 2, with no
    // heat 1.
    db.swim(women_100_free, 1, 1, 4)
        .swim(women_100_free, 3, 1, 5)
        .swim(men_200_back_heats, 2, 2, 3)
        .swim(women_50_fly, 3, 1, 1);
    return db;
}

ChampionshipDb one_heat_of(const std::vector<SwimmerName>& names, const std::string& title) {
    ChampionshipDb db;
    db.championship(title, "LUGO").club("LUG", "Club Natación Lugo");
    const Event women_100_free;
    db.event(women_100_free);
    int k = 0;
    for (const SwimmerName& name : names) {
        // The counter serves as number, licence, lane and year: the third name gets id 3, "L3",
        // lane 3 and 2003. Nothing caps the lane, so nine names reach lane 9, and an empty list
        // leaves the event without swims.
        ++k;
        db.swimmer({.registerid = k,
                    .license = "L" + std::to_string(k),
                    .familyname = name.familyname,
                    .givenname = name.givenname,
                    .yearofbirth = 2000 + k})
            .swim(women_100_free, k, 1, k);
    }
    return db;
}

}  // namespace tebrio::fixture
