/*
 * Fills a ChampionshipDb with invented clubs, swimmers and events from a single seeded generator.
 * Clubs come first, then swimmers, who point at clubs by code, then events, whose results point at
 * swimmers by id. Names, towns and the swimmer of each result are drawn at random; codes, years,
 * dates, heats and lanes are computed from the loop counters. Since the draws share one generator,
 * adding, removing or reordering one changes what the later ones give.
 */
#include "support/generated_championship.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace tebrio::fixture {
namespace {

// The length and order of these lists are part of what a seed produces: a name added here changes
// the data generated from the same seed.
constexpr std::array kFamilyNames = {"García",
                                     "Fernández",
                                     "Rodríguez",
                                     "González",
                                     "López",
                                     "Martínez",
                                     "Pérez",
                                     "Sánchez",
                                     "Núñez",
                                     "Viñas",
                                     "Castro",
                                     "Otero",
                                     "Varela",
                                     "Souto",
                                     "Iglesias",
                                     "Méndez",
                                     "Carballo",
                                     "Rodríguez de la Fuente",
                                     "Fernández-Villaverde",
                                     "Domínguez",
                                     "Álvarez",
                                     "Piñeiro",
                                     "Montenegro Sotelo",
                                     "Gómez-Caamaño",
                                     "Vázquez",
                                     "Barreiro",
                                     "Castiñeira",
                                     "Louzán",
                                     "Ogando",
                                     "Bouzas",
                                     "Seoane",
                                     "Quintáns",
                                     "Ferreiro",
                                     "Lojo",
                                     "Cabaleiro",
                                     "Añón"};
constexpr std::array kGivenFemale = {
    "María José", "Uxía",   "Iria",  "Sabela",           "Antía",  "Lucía",
    "Noa",        "Aldara", "Xiana", "Ana Belén",        "Carmen", "Mónica",
    "Alba",       "Nerea",  "Icía",  "María del Carmen", "Laura"};
constexpr std::array kGivenMale = {"Xián",        "Brais",  "Iago",   "Martiño",  "Roi",
                                   "Antón",       "Xoán",   "Adrián", "Óscar",    "Hugo",
                                   "Xosé Manuel", "Pablo",  "Daniel", "Fernando", "Manuel Ángel",
                                   "Anxo",        "Breogán"};
constexpr std::array kTowns = {"Lugo",       "Vigo",     "Ourense",  "Ferrol", "Santiago",
                               "Pontevedra", "A Coruña", "Ribeira",  "Narón",  "Cangas",
                               "Monforte",   "Viveiro",  "Carballo", "Lalín"};
// Seventeen events by four categories and two genders give 136 distinct combinations; with more
// events than that, the same keys come round again.
constexpr std::array kStrokes = {"50L", "100L", "200L", "400L", "800L", "1500L",
                                 "50M", "100M", "200M", "50E",  "100E", "200E",
                                 "50B", "100B", "200B", "200S", "400S"};
constexpr std::array kCategories = {"ABS", "JUN", "INF", "ALE"};
constexpr int kLanes = 8;

// Draws one entry with equal chance. The distribution includes both bounds, hence size() - 1, and
// the list must not be empty.
template <typename List>
const char* pick(const List& list, std::mt19937& random) {
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
}

// Day 0 is "03/03/2017" and day 2 is "05/03/2017": the day moves and the month stays March.
std::string date_of_day(int day) {
    return fmt::format("{:02}/03/2017", 3 + day);
}

}  // namespace

ChampionshipDb generated_championship(const ChampionshipSize& size) {
    std::mt19937 random(size.seed);
    ChampionshipDb db;
    db.championship("XLV Campionato de España de Natación de Inverno Open",
                    "SANTA CRUZ DE TENERIFE");

    for (int c = 0; c < size.clubs; ++c) {
        // The number at the end keeps club names distinct when the same town is drawn twice.
        db.club(fmt::format("C{:03}", c),
                fmt::format("Club Natación {} {}", pick(kTowns, random), c));
    }

    // Just what the results need later: the id to refer to and the gender to match with the event.
    struct Swimmer {
        int id;
        bool female;
    };
    std::vector<Swimmer> swimmers;
    for (int s = 0; s < size.swimmers; ++s) {
        const bool female = s % 2 == 0;
        const std::string family =
            fmt::format("{} {}", pick(kFamilyNames, random), pick(kFamilyNames, random));
        // With the default 120 clubs, s = 125 gives id 126, a man, licence "20000125", club "C005"
        // and birth year 1995 + 125 % 15 = 2000.
        db.registration(s + 1, fmt::format("{:08}", 20000000 + s), family,
                        female ? pick(kGivenFemale, random) : pick(kGivenMale, random),
                        female ? "F" : "M", fmt::format("C{:03}", s % size.clubs), 1995 + s % 15);
        swimmers.push_back({s + 1, female});
    }

    // Each event has preliminaries (phase code 2, swum first) and a final of eight.
    const int finalists =
        std::min(kLanes, std::max(1, size.results / std::max(1, size.events) / 2));
    // The inner max guards against division by zero when there are no events; the outer one gives
    // early events a swim each when there are fewer results than events.
    const int per_event = std::max(1, size.results / std::max(1, size.events));
    int written = 0;
    for (int e = 0; e < size.events; ++e) {
        const bool female = e % 2 == 0;
        const std::string gender = female ? "F" : "M";
        // Events go in pairs, women then men, through the strokes and then on to the next
        // category. For e = 40, e / 2 is 20, so the stroke is 20 % 17 = 3, "400L", and the
        // category 20 / 17 = 1, "JUN".
        const std::string stroke = kStrokes[static_cast<std::size_t>(e / 2) % kStrokes.size()];
        const std::string category =
            kCategories[static_cast<std::size_t>(e / 2 / kStrokes.size()) % kCategories.size()];
        const int order = e + 1;
        // Splits the events over three days: of 100 events, 0 to 33 fall on day 0, 34 to 66 on day
        // 1 and the rest on day 2.
        const std::string day = date_of_day(e * 3 / std::max(1, size.events));
        db.phase(gender, stroke, category, 2, 1, order, day);
        db.phase(gender, stroke, category, 1, 2, order, day);
        // The last event takes whatever division left over: 205 results in 10 events give nine of
        // 20 and a last one of 25.
        const int count = e == size.events - 1 ? size.results - written
                                               : std::min(per_event, size.results - written);
        // With 200 swims and 8 finalists, the first 192 are preliminaries. An event with a single
        // swim has just a final.
        const int heats_swims = std::max(0, count - finalists);
        for (int i = 0; i < count; ++i) {
            const bool final = i >= heats_swims;
            const int position = final ? i - heats_swims : i;
            const Swimmer* swimmer = nullptr;
            // Draws again until the gender fits. Two or more swimmers include both genders, so a
            // match exists; a lone swimmer is taken whatever the event. The same swimmer can be
            // drawn twice in one event.
            do {
                swimmer = &swimmers[std::uniform_int_distribution<std::size_t>(
                    0, swimmers.size() - 1)(random)];
            } while (swimmer->female != female && size.swimmers > 1);
            // Positions fill heats of eight in order: position 191 lands in heat 24, lane 8.
            db.result(gender, stroke, category, final ? 1 : 2, swimmer->id, 1 + position / kLanes,
                      1 + position % kLanes);
        }
        written += count;
    }
    return db;
}

}  // namespace tebrio::fixture
