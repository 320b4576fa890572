/*
 * Runs Expat over the converted text and builds a tree of XmlElement from its callbacks. A start
 * tag adds an element under the innermost open one and pushes it on a stack; an end tag pops it.
 * Refusals made inside a callback are stored and thrown after the parser returns, while the
 * parser's own errors are turned into translated messages with element and line. The lookup
 * methods then search the finished tree in document order and hand out references and views into
 * it, so the tree must outlive them.
 */
#include "specific_classes/lenex/lenex_xml.h"

#include <expat.h>

#include <limits>
#include <memory>
#include <new>

#include "platform/translate.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/lenex/lenex_text.h"

namespace tebrio {

// Tells an attribute that is missing (nullopt) from one given as empty. The view points into this
// element's own string.
std::optional<std::string_view> XmlElement::attribute(std::string_view name) const {
    for (const auto& [key, value] : attributes_) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

const XmlElement& XmlElement::child(std::string_view name) const {
    for (const XmlElement& child : children_) {
        if (child.name_ == name) {
            return child;
        }
    }
    // One shared empty element stands for everything missing. Its own child() returns it again, so
    // a chain of calls through absent elements ends here without a null check.
    static const XmlElement none;
    return none;
}

// Keeps the iterator either on a child of the wanted name or at the end. The constructor and the
// increment both call it, so a dereference before the end gives a match.
void XmlChildren::Iterator::skip() {
    while (at_ != end_ && at_->name() != name_) {
        ++at_;
    }
}

XmlChildren::Iterator& XmlChildren::Iterator::operator++() {
    // Step off the current match first; otherwise skip() would stop on it again. Must not be
    // called at the end.
    ++at_;
    skip();
    return *this;
}

XmlChildren::Iterator XmlChildren::begin() const {
    return Iterator(all_.data(), all_.data() + all_.size(), name_);
}

XmlChildren::Iterator XmlChildren::end() const {
    // Starts at the end, so skip() has nothing to pass over. Equality compares only the position,
    // which lets any iterator that has run out match this one.
    return Iterator(all_.data() + all_.size(), all_.data() + all_.size(), name_);
}

// Walks all the siblings on each call, so it costs as much as a loop. Children A, B, A give 2 for
// the name A.
std::size_t XmlChildren::size() const {
    std::size_t count = 0;
    for (Iterator at = begin(); at != end(); ++at) {
        ++count;
    }
    return count;
}

namespace {

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using Parser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree>;

// Names are ended by delimiters, not checked against XML's name rules. The characters '!', '?' and
// '#' pass as well, so callers test for them where they matter.
bool is_name_char(char c) {
    return c != '=' && c != '>' && c != '/' && c != ';' && c != ' ' && c != '\t' && c != '\n' &&
           c != '\r' && c != '"' && c != '\'' && c != '<' && c != '&';
}

// Needs at to be no greater than the text's size; at the size itself the result is empty. The
// limit of 64 bytes keeps a broken file from flooding the message.
std::string_view name_at(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && end - at < 64 && is_name_char(text[end])) {
        ++end;
    }
    return text.substr(at, end - at);
}

// What the user is told about the parser's verdict; the parser's own texts are English only.
std::string problem_of(XML_Error error, std::string_view text, std::size_t at) {
    switch (error) {
        case XML_ERROR_DUPLICATE_ATTRIBUTE:
            return format_translated("the attribute {} is given twice", name_at(text, at));
        case XML_ERROR_BAD_CHAR_REF: {
            // For "&#0;" the semicolon lies 3 past at, so 4 characters are shown. Without a
            // semicolon at most 12 are.
            const std::size_t end = text.find(';', at);
            return format_translated(
                "the character reference {} names no character that XML allows",
                text.substr(at, end == std::string_view::npos ? 12 : end + 1 - at));
        }
        case XML_ERROR_UNDEFINED_ENTITY: {
            // Inside an attribute the parser points at the start tag: the entity is the
            // first reference there that is none of the five XML defines.
            for (std::size_t amp = text.find('&', at); amp != std::string_view::npos;
                 amp = text.find('&', amp + 1)) {
                // The name stops before the semicolon, so "&amp;" yields amp and is passed over.
                // Character references yield a name starting with '#' and are passed over too.
                const std::string_view name = name_at(text, amp + 1);
                if (name != "amp" && name != "lt" && name != "gt" && name != "quot" &&
                    name != "apos" && !name.starts_with('#')) {
                    return format_translated(
                        "the entity &{}; is none of &amp; &lt; &gt; &quot; &apos; (a Lenex file "
                        "has no others)",
                        name);
                }
            }
            return tr("it names an entity that is not defined");
        }
        case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
            return tr("there is more after the end of the root element");
        case XML_ERROR_TAG_MISMATCH:
            // Reads the name straight from at, so it relies on the parser's position lying on the
            // name and not on the "</" before it.
            return format_translated("the end tag {} does not close it", name_at(text, at));
        case XML_ERROR_INVALID_TOKEN:
            return tr("a character or markup that XML does not allow here");
        case XML_ERROR_UNCLOSED_TOKEN:
        case XML_ERROR_PARTIAL_CHAR:
        case XML_ERROR_UNCLOSED_CDATA_SECTION:
        case XML_ERROR_NO_ELEMENTS:
            return tr("the file ends before its XML is complete");
        case XML_ERROR_MISPLACED_XML_PI:
            return tr("an XML declaration that is not at the very beginning of the file");
        case XML_ERROR_XML_DECL:
            return tr("the XML declaration is malformed");
        case XML_ERROR_SYNTAX:
        default:
            return tr("the XML breaks here");
    }
}

}  // namespace

// Builds the tree from the parser's callbacks. Nothing may be thrown through the parser's C
// frames: a refusal stops the parser and is thrown once it has returned.
class XmlTreeBuilder {
  public:
    // Keeps a reference to the text, not a copy, so the LenexText must outlive the builder.
    XmlTreeBuilder(const LenexText& text, std::string path)
        : text_(text.utf8()), path_(std::move(path)) {}

    // Good for one call, since the finished root is moved out at the end.
    XmlElement parse() {
        // The encoding is the text's, whatever the declaration says: it has been converted.
        const Parser parser(XML_ParserCreate("UTF-8"));
        if (!parser) {
            throw std::bad_alloc();
        }
        // The callbacks need the handle, but the local unique_ptr owns it: parser_ is valid only
        // while parse() runs, and the parser is freed on every way out, a throw included.
        parser_ = parser.get();
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &XmlTreeBuilder::on_start, &XmlTreeBuilder::on_end);
        XML_SetStartDoctypeDeclHandler(parser_, &XmlTreeBuilder::on_doctype);
        XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
        // XML_Parse takes the length as an int, so a larger size would be cut by the cast below.
        if (text_.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            throw std::bad_alloc();
        }
        // The whole text goes in as one final piece. That makes an unfinished document an error,
        // and makes the parser's byte index an offset into text_.
        const XML_Status status =
            XML_Parse(parser_, text_.data(), static_cast<int>(text_.size()), XML_TRUE);
        // Must come before the status check: a stopped parser also returns an error, which would
        // hide the stored reason behind a general message.
        if (refusal_) {
            fail(*refusal_);
        }
        if (status != XML_STATUS_OK) {
            refuse_malformed();
        }
        return std::move(root_);
    }

  private:
    [[noreturn]] void fail(const std::string& reason) const {
        throw GenerationError(
            format_translated("Cannot read the Lenex file \"{}\": {}", path_, reason));
    }

    // The stop is final, but Expat may still deliver a few callbacks after it, so on_start checks
    // refusal_ first.
    void refuse(std::string reason) {
        refusal_ = std::move(reason);
        XML_StopParser(parser_, XML_FALSE);
    }

    [[noreturn]] void refuse_malformed() const {
        const XML_Error error = XML_GetErrorCode(parser_);
        // Running out of memory says nothing about the file, so it is not reported as malformed
        // XML.
        if (error == XML_ERROR_NO_MEMORY) {
            throw std::bad_alloc();
        }
        const std::size_t line = XML_GetCurrentLineNumber(parser_);
        const XML_Index index = XML_GetCurrentByteIndex(parser_);
        // Expat gives a negative index when it has no position; the start of the text is used
        // then.
        const std::size_t at = index < 0 ? 0 : static_cast<std::size_t>(index);
        const std::string problem = problem_of(error, text_, at);
        const std::string_view element = element_at(at);
        if (element.empty()) {
            fail(format_translated("it is not well-formed XML at line {}: {}", line, problem));
        }
        fail(format_translated("it is not well-formed XML: {} at line {}: {}", element, line,
                               problem));
    }

    // The element whose start tag holds the fault, else the innermost one open.
    std::string_view element_at(std::size_t at) const {
        // The nearest '<' counts only if it opens a start tag whose first '>' is not before the
        // fault. In <A b="1" b="2"> a fault at 9 lies before the '>' at 14, so A is named. In <A>x
        // & y the fault at 5 lies after the '>' at 2, so the open element is named. A tag that is
        // never closed passes as well, because npos is greater than any position.
        const std::size_t open = at < text_.size() ? text_.rfind('<', at) : std::string::npos;
        if (open != std::string::npos && open + 1 < text_.size() && is_name_char(text_[open + 1]) &&
            text_[open + 1] != '!' && text_[open + 1] != '?' && text_.find('>', open) >= at) {
            return name_at(text_, open + 1);
        }
        return open_.empty() ? std::string_view() : std::string_view(open_.back()->name_);
    }

    static void on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& self = *static_cast<XmlTreeBuilder*>(data);
        if (self.refusal_) {
            return;
        }
        // With 256 elements open the next start tag is refused, so 256 is the greatest depth a
        // tree can have.
        if (self.open_.size() >= kMaxXmlDepth) {
            self.refuse(format_translated(
                "{} at line {}: {}", name, XML_GetCurrentLineNumber(self.parser_),
                format_translated("the elements are nested more than {} deep", kMaxXmlDepth)));
            return;
        }
        XmlElement* const parent = self.open_.empty() ? nullptr : self.open_.back();
        // A child's siblings are all closed when it opens, so moving them when the vector
        // grows leaves no pointer of open_ dangling.
        XmlElement& element = parent == nullptr ? self.root_ : parent->children_.emplace_back();
        element.name_ = name;
        element.line_ = XML_GetCurrentLineNumber(self.parser_);
        // Expat passes names and values alternately in one array ended by a null. They are copied,
        // because its strings last only for the callback.
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
            element.attributes_.emplace_back(attribute[0], attribute[1]);
        }
        self.open_.push_back(&element);
    }

    // The parser has already matched the end tag, so its name is not needed. After a refusal an
    // end may arrive for an element that was never pushed; the stack is then out of step, which
    // does no harm because parse() throws instead of returning the tree.
    static void on_end(void* data, const XML_Char* /*name*/) {
        auto& self = *static_cast<XmlTreeBuilder*>(data);
        if (!self.open_.empty()) {
            self.open_.pop_back();
        }
    }

    static void on_doctype(void* data, const XML_Char* /*name*/, const XML_Char* /*system*/,
                           const XML_Char* /*public_id*/, int /*has_internal_subset*/) {
        auto& self = *static_cast<XmlTreeBuilder*>(data);
        self.refuse(format_translated(
            "it declares a document type at line {}; Lenex files have none, and no "
            "declarations or entities of a document type are read",
            XML_GetCurrentLineNumber(self.parser_)));
    }

    const std::string& text_;
    const std::string path_;
    XML_Parser parser_ = nullptr;
    XmlElement root_;
    // Points into root_ and its descendants, outermost first; root_ must stay in place until
    // parsing is over.
    std::vector<XmlElement*> open_;
    std::optional<std::string> refusal_;
};

XmlElement parse_lenex_xml(const LenexText& text, const std::string& path) {
    return XmlTreeBuilder(text, path).parse();
}

}  // namespace tebrio
