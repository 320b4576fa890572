#pragma once
// The file's objects in order: the header, streams as they come, the other objects packed
// into compressed object streams, and a cross-reference stream at the end.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tebrio::pdf {

class Deflater;

class ObjectWriter {
  public:
    // Receives the bytes of the file in order; returns false when they cannot be written.
    using Sink = std::function<bool(const unsigned char* data, std::size_t size)>;

    // Writes the header. Throws pdf::Error when the sink refuses.
    ObjectWriter(Sink sink, Deflater& deflater);

    // A new object number; the object itself may be written later, in any order.
    int reserve();
    // A dictionary, array or other plain object, packed with its neighbours.
    void put_object(int number, std::string_view object);
    // A stream whose data is already encoded: `entries` are its dictionary's entries (the
    // filter and the like) without /Length. Written at once.
    void put_stream(int number, std::string_view entries, std::string_view data);
    // Writes the last object stream and the cross-reference stream naming `root` and `info`.
    void finish(int root, int info);

  private:
    struct Entry {
        std::uint8_t type = 0;  // 0 free, 1 at an offset, 2 in an object stream
        std::uint64_t field2 = 0;
        std::uint32_t field3 = 0;
    };
    void write(std::string_view bytes);
    Entry& entry(int number);
    void flush_objects();

    Sink sink_;
    Deflater& deflater_;
    std::uint64_t offset_ = 0;
    int next_ = 1;
    std::vector<Entry> entries_;
    // The objects of the object stream being filled: their numbers, and their bytes one
    // after another, each followed by a line end, where each starts.
    struct Packed {
        int number;
        std::size_t offset;
    };
    std::vector<Packed> packed_;
    std::string packed_bytes_;
    // A stream's dictionary, made anew for each: kept for its room.
    std::string head_;
};

}  // namespace tebrio::pdf
