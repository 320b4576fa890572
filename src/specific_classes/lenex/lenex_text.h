#pragma once
// A Lenex document as UTF-8 text, whatever encoding it came in, with the lines of its
// characters for messages.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tebrio {

class LenexText {
  public:
    // Throws GenerationError (naming `path`) when the bytes are in no encoding that can be
    // read: invalid UTF-8, or an encoding the system does not know.
    LenexText(std::string_view bytes, const std::string& path);

    const std::string& utf8() const { return text_; }
    // The line, from 1, of the byte at `offset` of utf8().
    std::size_t line_at(std::ptrdiff_t offset) const;

  private:
    std::string text_;
    std::vector<std::size_t> line_starts_;
};

// The encoding named in the XML declaration, if any ("ISO-8859-1"); exposed for tests.
std::optional<std::string> declared_encoding(std::string_view head);

}  // namespace tebrio
