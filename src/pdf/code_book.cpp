/*
 * Finds the bytes that stand for a character or glyph in a text string, asking the font face only
 * the first time. A Reader looks in its own copy first, without a lock, then in the shared book
 * under the fonts mutex. If the book has no entry either, the worker waits for its page's turn,
 * looks again and takes a code from the face. The result is stored in the book and then in the
 * Reader, so later uses stop at the earlier steps.
 */
#include "pdf/code_book.h"

#include "pdf/font_file.h"
#include "pdf/sheet_turns.h"
#include "platform/utf8.h"

namespace tebrio::pdf {

// A null pointer means the character has not been asked for yet. A pointer to an empty string is a
// known answer: the character is left out.
const std::string* CodeBook::Codes::find(char32_t c) const {
    if (c < ascii.size()) {
        return ascii[c] ? &*ascii[c] : nullptr;
    }
    const auto known = others.find(c);
    return known == others.end() ? nullptr : &known->second;
}

void CodeBook::Codes::add(char32_t c, std::string bytes) {
    if (c < ascii.size()) {
        // The pair is copied before the string is moved from. Codes of any other length, the empty
        // one included, leave has_pair false and go the slower way through find.
        has_pair[c] = bytes.size() == 2;
        if (has_pair[c]) {
            ascii_pairs[c] = {bytes[0], bytes[1]};
        }
        ascii[c] = std::move(bytes);
    } else {
        others.insert_or_assign(c, std::move(bytes));
    }
}

// Two bytes for the face and two for the glyph, high byte first, then the text. As the numbers
// have a fixed width, the text can't run into them: face 1 and glyph 0x0234 give 00 01 02 34
// before it.
std::string CodeBook::glyph_key(FaceId face, const ShapedGlyph& glyph) {
    std::string key;
    key += static_cast<char>(face >> 8);
    key += static_cast<char>(face & 0xFF);
    key += static_cast<char>(glyph.glyph >> 8);
    key += static_cast<char>(glyph.glyph & 0xFF);
    key += glyph.text;
    return key;
}

std::string CodeBook::code(FaceId face, char32_t c, std::string_view character, SheetTurn& turn) {
    std::unique_lock lock(mutex_);
    // Looks afresh at each call, since codes_ may have been resized while the lock was released.
    const auto known = [&]() -> const std::string* {
        return face < codes_.size() && codes_[face] ? codes_[face]->find(c) : nullptr;
    };
    if (const std::string* bytes = known()) {
        return *bytes;
    }
    // The lock must not be held while waiting: pages before this one need the same mutex to take
    // their codes, and the wait would not end.
    lock.unlock();
    turn.take();
    lock.lock();
    // A page before this one may have handed it out while we waited.
    if (const std::string* bytes = known()) {
        return *bytes;
    }
    std::string bytes;
    // If this throws, nothing has been recorded yet, so the book holds no entry for a code that
    // was not given.
    faces_.at(face)->append_codes(character, bytes);
    if (codes_.size() <= face) {
        codes_.resize(face + 1);
    }
    if (!codes_[face]) {
        codes_[face] = std::make_unique<Codes>();
    }
    codes_[face]->add(c, bytes);
    return bytes;
}

std::string CodeBook::glyph_code(FaceId face, const ShapedGlyph& glyph, const std::string& key,
                                 SheetTurn& turn) {
    std::unique_lock lock(mutex_);
    if (const auto known = glyphs_.find(key); known != glyphs_.end()) {
        return known->second;
    }
    lock.unlock();
    turn.take();
    lock.lock();
    // The second look keeps a glyph from being given a second code when an earlier page added it
    // during the wait.
    if (const auto known = glyphs_.find(key); known != glyphs_.end()) {
        return known->second;
    }
    std::string bytes;
    faces_.at(face)->append_glyph_code(glyph, bytes);
    glyphs_.emplace(key, bytes);
    return bytes;
}

void CodeBook::Reader::append_codes(FaceId face, std::string_view text, std::string& codes,
                                    SheetTurn& turn) {
    if (faces_.size() <= face) {
        faces_.resize(face + 1);
    }
    if (!faces_[face]) {
        faces_[face] = std::make_unique<Codes>();
    }
    Codes& copy = *faces_[face];
    // Character by character as the face reads the text, a stray byte as U+FFFD. Most of a
    // card is ASCII whose two-byte codes are in the worker's own copy: those are written
    // straight into room made for them, the rest appended where they come.
    std::size_t at = codes.size();
    // Two bytes of room for each byte of text is enough for the fast path, which uses one byte of
    // text per pair. For "Aé", three bytes long, 6 are added: A fills 2, é drops the other 4 and
    // appends its code.
    codes.resize(at + 2 * text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80 && copy.has_pair[byte]) {
            codes[at] = copy.ascii_pairs[byte][0];
            codes[at + 1] = copy.ascii_pairs[byte][1];
            at += 2;
            ++i;
            continue;
        }
        // Cuts off the unused room first, so that the code is appended directly after the last one
        // written.
        codes.resize(at);
        const Utf8Character c = utf8_character_at(text, i);
        if (const std::string* bytes = copy.find(c.code)) {
            codes += *bytes;
        } else {
            std::string taken = book_.code(face, c.code, text.substr(i, c.length), turn);
            codes += taken;
            copy.add(c.code, std::move(taken));
        }
        i += c.length;
        at = codes.size();
        codes.resize(at + 2 * (text.size() - i));
    }
    // Removes whatever room the fast path did not fill.
    codes.resize(at);
}

void CodeBook::Reader::append_glyph_code(FaceId face, const ShapedGlyph& glyph, std::string& codes,
                                         SheetTurn& turn) {
    std::string key = glyph_key(face, glyph);
    auto known = glyphs_.find(key);
    if (known == glyphs_.end()) {
        std::string bytes = book_.glyph_code(face, glyph, key, turn);
        // The key is moved only now, after the book has used it.
        known = glyphs_.emplace(std::move(key), std::move(bytes)).first;
    }
    codes += known->second;
}

}  // namespace tebrio::pdf
