#pragma once
// A Lenex document as UTF-8 text, whatever encoding it came in. The encoding rules of XML
// are kept here, before the parser sees the text: the encoding the declaration names is the
// one read, and a byte order mark that contradicts it is refused.

#include <optional>
#include <string>
#include <string_view>

namespace tebrio {

class LenexText {
  public:
    // Throws GenerationError (naming `path`) when the bytes are in no encoding that can be
    // read: invalid UTF-8, 8-bit bytes in US-ASCII, an encoding the system does not know,
    // or one other than the byte order mark says.
    LenexText(std::string_view bytes, const std::string& path);

    const std::string& utf8() const { return text_; }

  private:
    std::string text_;
};

// The encoding named in the XML declaration, if any ("ISO-8859-1"); exposed for tests.
std::optional<std::string> declared_encoding(std::string_view head);

}  // namespace tebrio
