/*
 * Turns the raw bytes of a document into UTF-8 text, or throws when they fit no readable encoding.
 * The constructor looks first for a UTF-16 byte order mark, then for a UTF-8 one, then for the
 * name in the XML declaration. UTF-8 and ASCII input is checked and copied as it is; the rest is
 * converted through wxString. The order matters, because each later step relies on the earlier
 * ones having returned or thrown.
 */
#include "specific_classes/lenex/lenex_text.h"

#include <wx/strconv.h>
#include <wx/string.h>

#include <algorithm>

#include "platform/translate.h"
#include "platform/utf8.h"
#include "specific_classes/generation_error.h"

namespace tebrio {
namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    throw GenerationError(format_translated("Cannot read the Lenex file \"{}\": {}", path, reason));
}

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// A failed conversion leaves the wxString empty, so empty text from non-empty bytes is the sign of
// failure. Empty input passes, as when a file holds nothing but its UTF-16 mark.
std::string through(const wxMBConv& conv, std::string_view bytes, const std::string& path,
                    const std::string& encoding) {
    const wxString text(bytes.data(), conv, bytes.size());
    if (text.empty() && !bytes.empty()) {
        fail(path, format_translated("its text is not valid {}", encoding));
    }
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// Line by line: a line feed never lies inside a UTF-8 sequence.
std::size_t first_invalid_utf8_line(std::string_view bytes) {
    // Expects text that has already failed the check as a whole. For the lines "a", "\xFF", "b"
    // the first passes and is cut off, the second fails, and the result is 2.
    std::size_t line = 1;
    while (true) {
        const std::size_t end = bytes.find('\n');
        if (!is_valid_utf8(bytes.substr(0, end))) {
            return line;
        }
        if (end == std::string_view::npos) {
            return line;
        }
        bytes.remove_prefix(end + 1);
        ++line;
    }
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Text in these is no ASCII, so a declaration that could be read without them names the
// wrong encoding.
bool needs_byte_order_mark(const std::string& name) {
    // Expects the name in lower case. The prefixes also take in variants such as "utf-16le".
    return starts_with(name, "utf-16") || starts_with(name, "utf-32") ||
           starts_with(name, "ucs-2") || starts_with(name, "ucs-4") || name == "ucs2" ||
           name == "ucs4";
}

}  // namespace

std::optional<std::string> declared_encoding(std::string_view head) {
    // The declaration counts only at the very first byte, so a byte order mark has to be removed
    // before the call.
    if (head.substr(0, 5) != "<?xml") {
        return std::nullopt;
    }
    const std::size_t end = head.find("?>");
    const std::string_view declaration = head.substr(0, end);
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string_view::npos) {
        return std::nullopt;
    }
    // The value must close with the same kind of quote that opened it. In encoding="utf-8" the
    // quotes stand at 9 and 15, which leaves 15 - 9 - 1 = 5 characters.
    const std::size_t close = declaration.find(declaration[quote], quote + 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(declaration.substr(quote + 1, close - quote - 1));
}

LenexText::LenexText(std::string_view bytes, const std::string& path) {
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        text_ = bytes[0] == '\xFF' ? through(wxMBConvUTF16LE(), bytes.substr(2), path, "UTF-16")
                                   : through(wxMBConvUTF16BE(), bytes.substr(2), path, "UTF-16");
        // The text is UTF-8 by now, so the declaration can be searched like that of any other
        // file. No declaration at all is accepted, and so is any name beginning with utf-16.
        const std::optional<std::string> declared = declared_encoding(text_.substr(0, 200));
        if (declared && !starts_with(lower_ascii(*declared), "utf-16")) {
            fail(path, format_translated(
                           "it declares the encoding \"{}\", but it begins with the byte order "
                           "mark of UTF-16",
                           *declared));
        }
        return;
    }
    const bool utf8_mark = starts_with(bytes, "\xEF\xBB\xBF");
    if (utf8_mark) {
        bytes.remove_prefix(3);
    }
    const std::optional<std::string> declared = declared_encoding(bytes.substr(0, 200));
    // Without a declaration the text is taken as UTF-8, the default of XML.
    const std::string name = declared ? lower_ascii(*declared) : "utf-8";
    if (name == "utf-8" || name == "utf8") {
        if (!is_valid_utf8(bytes)) {
            fail(path, format_translated("its text is not valid UTF-8 (line {})",
                                         first_invalid_utf8_line(bytes)));
        }
        text_ = std::string(bytes);
        return;
    }
    // From here on declared holds a value: without one the name would be utf-8, and that branch
    // has returned.
    if (utf8_mark) {
        fail(path,
             format_translated("it declares the encoding \"{}\", but it begins with the byte order "
                               "mark of UTF-8",
                               *declared));
    }
    if (needs_byte_order_mark(name)) {
        fail(path,
             format_translated(
                 "it declares the encoding \"{}\", but it does not begin with a byte order mark",
                 *declared));
    }
    if (name == "us-ascii" || name == "ascii") {
        const auto eight_bit =
            std::find_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
        if (eight_bit != bytes.end()) {
            fail(path, format_translated("its text is not valid {} (line {})", *declared,
                                         std::count(bytes.begin(), eight_bit, '\n') + 1));
        }
        text_ = std::string(bytes);
        return;
    }
    const wxCSConv conv(wxString::FromUTF8(*declared));
    if (!conv.IsOk()) {
        fail(path,
             format_translated("it declares the encoding \"{}\", which cannot be read", *declared));
    }
    text_ = through(conv, bytes, path, *declared);
}

}  // namespace tebrio
