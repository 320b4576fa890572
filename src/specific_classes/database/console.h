#pragma once
// Where the database's console lines go: standard output for the failure lines, standard
// error for what mdbtools says. Written at once, or kept and written later in the order they
// came, for work that runs on the side and must read on the console as if it had run when
// its outcome is used.

#include <string>
#include <string_view>
#include <vector>

namespace tebrio {

class Console {
  public:
    enum class Mode { write_now, keep };
    explicit Console(Mode mode = Mode::write_now) : mode_(mode) {}

    void to_standard_output(std::string_view text);
    void to_standard_error(std::string_view text);
    // Writes what was kept, in its order, and forgets it.
    void write_kept();

  private:
    struct Piece {
        bool to_standard_error;
        std::string text;
    };
    void put(bool to_standard_error, std::string_view text);
    static void write(bool to_standard_error, std::string_view text);

    const Mode mode_;
    std::vector<Piece> kept_;
};

}  // namespace tebrio
