#pragma once
// The elements and attributes of a Lenex document, read by a parser that holds it to XML 1.0's
// well-formedness rules: a file that breaks one is refused, never read as far as it goes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tebrio {

class LenexText;
class XmlElement;

// The children of one name, in document order, for range-for.
class XmlChildren {
  public:
    class Iterator {
      public:
        Iterator(const XmlElement* at, const XmlElement* end, std::string_view name)
            : at_(at), end_(end), name_(name) {
            skip();
        }
        const XmlElement& operator*() const { return *at_; }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

      private:
        void skip();

        const XmlElement* at_;
        const XmlElement* end_;
        std::string_view name_;
    };

    XmlChildren(const std::vector<XmlElement>& all, std::string_view name)
        : all_(all), name_(name) {}
    Iterator begin() const;
    Iterator end() const;
    std::size_t size() const;

  private:
    const std::vector<XmlElement>& all_;
    std::string_view name_;
};

class XmlElement {
  public:
    XmlElement() = default;
    XmlElement(std::string name, std::size_t line) : name_(std::move(name)), line_(line) {}

    // Empty for the element that child() gives when there is none.
    const std::string& name() const { return name_; }
    explicit operator bool() const { return !name_.empty(); }
    // The line, from 1, on which its start tag begins.
    std::size_t line() const { return line_; }

    std::optional<std::string_view> attribute(std::string_view name) const;
    // The attribute's value, empty when it is not given.
    std::string_view value(std::string_view name) const { return attribute(name).value_or(""); }

    // The first child element of that name, or an empty element, so that paths through
    // optional elements read as one expression.
    const XmlElement& child(std::string_view name) const;
    XmlChildren children(std::string_view name) const { return XmlChildren(children_, name); }
    const std::vector<XmlElement>& children() const { return children_; }

  private:
    friend class XmlTreeBuilder;

    std::string name_;
    std::size_t line_ = 0;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::vector<XmlElement> children_;
};

// Elements nested deeper than any Lenex file goes are refused: the tree is freed by recursion.
inline constexpr std::size_t kMaxXmlDepth = 256;

// The root element of the document. Only the five predefined entities and character
// references are replaced; a document type declaration is refused where it starts, so no
// entity or external file it names is ever read. Throws GenerationError naming `path`, the
// element and the line where the XML breaks.
XmlElement parse_lenex_xml(const LenexText& text, const std::string& path);

}  // namespace tebrio
