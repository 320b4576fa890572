#pragma once
// What a fixture puts into one cell of a table: nothing (NULL), a whole number, a UTF-8
// text or a date with time of day.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tebrio::fixture {

struct Date {
    int year = 1900;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const Date&, const Date&) = default;
};

template <typename T>
concept CellInteger = std::integral<T> && !std::same_as<std::remove_cv_t<T>, bool> &&
                      !std::same_as<std::remove_cv_t<T>, char>;

class Cell {
  public:
    using Content = std::variant<std::monostate, std::int64_t, std::string, Date>;

    // The conversions are implicit so that rows read as `{7, "Núñez", std::nullopt}`.
    Cell() = default;
    Cell(std::nullopt_t) {}  // NOLINT(google-explicit-constructor)
    template <CellInteger T>
    Cell(T number) : content_(static_cast<std::int64_t>(number)) {}  // NOLINT
    Cell(std::nullptr_t) = delete;  // NULL is std::nullopt; a null pointer is no text
    Cell(const char* text) : content_(std::string(text)) {}       // NOLINT
    Cell(std::string text) : content_(std::move(text)) {}         // NOLINT
    Cell(std::string_view text) : content_(std::string(text)) {}  // NOLINT
    Cell(Date date) : content_(date) {}                           // NOLINT
    template <typename T>
    Cell(const std::optional<T>& maybe) {  // NOLINT
        if (maybe) {
            *this = Cell(*maybe);
        }
    }

    bool is_null() const { return std::holds_alternative<std::monostate>(content_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&content_); }
    const std::string* text() const { return std::get_if<std::string>(&content_); }
    const Date* date() const { return std::get_if<Date>(&content_); }
    const Content& content() const { return content_; }

    friend bool operator==(const Cell&, const Cell&) = default;

  private:
    Content content_;
};

using CellRow = std::vector<Cell>;

}  // namespace tebrio::fixture
