#pragma once
// One column value as a back end delivers it: null, a whole number (ADO) or a text
// (ADO text columns; every value of mdb-sql).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tebrio {

class Value {
  public:
    Value() = default;
    Value(std::int64_t number) : v_(number) {}          // NOLINT: implicit by design
    Value(std::string text) : v_(std::move(text)) {}    // NOLINT
    Value(const char* text) : v_(std::string(text)) {}  // NOLINT

    bool is_null() const { return std::holds_alternative<std::monostate>(v_); }
    bool is_integer() const { return std::holds_alternative<std::int64_t>(v_); }
    bool is_text() const { return std::holds_alternative<std::string>(v_); }
    // The text itself, without a copy; nothing for a null or an integer.
    const std::string* text() const { return std::get_if<std::string>(&v_); }

    // A text unchanged, an integer in decimal, a null as an empty text.
    std::string text_form() const;

    // An integer unchanged; a text only when it holds a whole number in decimal
    // (an optional sign, then digits, nothing else). Anything else gives nothing.
    std::optional<std::int64_t> to_int() const;

    friend bool operator==(const Value&, const Value&) = default;
    std::size_t hash() const {
        return std::hash<std::variant<std::monostate, std::int64_t, std::string>>{}(v_);
    }

  private:
    std::variant<std::monostate, std::int64_t, std::string> v_;
};

struct ValueHash {
    std::size_t operator()(const Value& value) const { return value.hash(); }
};

using Row = std::vector<Value>;
using Rows = std::vector<Row>;

}  // namespace tebrio
