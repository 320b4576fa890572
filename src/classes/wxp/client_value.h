#pragma once
// The data a choice item carries beside its text: a number or a text, compared by text form
// so that the number 7 and the text "7" are the same key.

#include <wx/clntdata.h>

#include <cstdint>
#include <string>
#include <variant>

namespace tebrio {

using ClientValue = std::variant<std::int64_t, std::string>;

std::string text_form(const ClientValue& value);

class ClientValueData final : public wxClientData {
  public:
    explicit ClientValueData(ClientValue value) : value(std::move(value)) {}

    const ClientValue value;
};

}  // namespace tebrio
