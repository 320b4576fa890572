#pragma once
// The codes that the document's faces hand out, as pages made at once on several threads
// see them. A face hands its codes out in the order characters first appear, so a code is
// taken from the face itself only in the page's turn; a code handed out already is found in
// the book, and after that in the worker's own copy, without a lock.

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/drawing.h"
#include "pdf/shaped_text.h"

namespace tebrio::pdf {

class FontFile;
class SheetTurn;

class CodeBook {
  private:
    // What a face's characters take in a text string; empty for one that is left out.
    struct Codes {
        std::array<std::optional<std::string>, 128> ascii;
        // The same two bytes, for an ASCII character whose code takes two (nearly all).
        std::array<std::array<char, 2>, 128> ascii_pairs{};
        std::array<bool, 128> has_pair{};
        std::unordered_map<char32_t, std::string> others;
        const std::string* find(char32_t c) const;
        void add(char32_t c, std::string bytes);
    };

  public:
    // `faces` (which may grow while pages are made) are used only under `fonts_mutex`.
    CodeBook(const std::vector<std::shared_ptr<FontFile>>& faces, std::mutex& fonts_mutex)
        : faces_(faces), mutex_(fonts_mutex) {}
    CodeBook(const CodeBook&) = delete;
    CodeBook& operator=(const CodeBook&) = delete;

    // One worker's copy of the codes it has used.
    class Reader {
      public:
        explicit Reader(CodeBook& book) : book_(book) {}
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        // As FontFile::append_codes and append_glyph_code; a character or glyph that has no
        // code yet waits for `turn`. Throw pdf::Error as those do.
        void append_codes(FaceId face, std::string_view text, std::string& codes, SheetTurn& turn);
        void append_glyph_code(FaceId face, const ShapedGlyph& glyph, std::string& codes,
                               SheetTurn& turn);

      private:
        CodeBook& book_;
        std::vector<std::unique_ptr<Codes>> faces_;
        std::unordered_map<std::string, std::string> glyphs_;  // by CodeBook::glyph_key
    };

  private:
    static std::string glyph_key(FaceId face, const ShapedGlyph& glyph);
    // The code of `c`, or of the character at the start of `character`, taken with the lock.
    std::string code(FaceId face, char32_t c, std::string_view character, SheetTurn& turn);
    std::string glyph_code(FaceId face, const ShapedGlyph& glyph, const std::string& key,
                           SheetTurn& turn);

    const std::vector<std::shared_ptr<FontFile>>& faces_;
    std::mutex& mutex_;
    std::vector<std::unique_ptr<Codes>> codes_;            // by face
    std::unordered_map<std::string, std::string> glyphs_;  // by glyph_key
};

}  // namespace tebrio::pdf
