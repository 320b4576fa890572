/*
 * Turns numbered objects into the bytes of a PDF file, handed to the sink strictly front to back,
 * so nothing already written is touched again. Stream objects go out at once; plain ones gather in
 * a buffer that is compressed into an object stream when full. Both ways record in one table,
 * indexed by object number, where the object can be found. finish() writes that table out and so
 * has to be the last call.
 */
#include "pdf/object_writer.h"

#include "pdf/deflater.h"
#include "pdf/error.h"
#include "pdf/number_text.h"
#include "platform/translate.h"

#include <utility>

namespace tebrio::pdf {
namespace {

// Big enough that the packing pays, small enough that a reader need not inflate much to
// reach one object.
constexpr std::size_t kObjectsPerStream = 200;
constexpr std::size_t kBytesPerStream = 64 * 1024;

}  // namespace

ObjectWriter::ObjectWriter(Sink sink, Deflater& deflater)
    : sink_(std::move(sink)), deflater_(deflater) {
    // Four bytes above 127 on the second line tell transfer programs that the file is binary.
    write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
}

void ObjectWriter::write(std::string_view bytes) {
    if (!sink_(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
        throw Error(tr("writing the file failed"));
    }
    offset_ += bytes.size();
}

int ObjectWriter::reserve() {
    return next_++;
}

ObjectWriter::Entry& ObjectWriter::entry(int number) {
    // Numbers arrive in any order, so gaps get type 0 entries; a number reserved but never written
    // ends up listed as free.
    if (entries_.size() <= static_cast<std::size_t>(number)) {
        entries_.resize(number + 1);
    }
    return entries_[number];
}

void ObjectWriter::put_object(int number, std::string_view object) {
    packed_.push_back({number, packed_bytes_.size()});
    packed_bytes_ += object;
    packed_bytes_ += '\n';
    if (packed_.size() >= kObjectsPerStream || packed_bytes_.size() >= kBytesPerStream) {
        flush_objects();
    }
}

void ObjectWriter::put_stream(int number, std::string_view entries, std::string_view data) {
    // Recorded before the first write, which moves the offset past the start of the object.
    entry(number) = {1, offset_, 0};
    head_.clear();
    append_integer(head_, number);
    head_ += " 0 obj\n<<";
    head_ += entries;
    head_ += "/Length ";
    append_integer(head_, static_cast<std::int64_t>(data.size()));
    head_ += ">>\nstream\n";
    write(head_);
    write(data);
    write("\nendstream\nendobj\n");
}

void ObjectWriter::flush_objects() {
    if (packed_.empty()) {
        return;
    }
    const int stream = reserve();
    std::string index;
    for (std::size_t i = 0; i < packed_.size(); ++i) {
        entry(packed_[i].number) = {2, static_cast<std::uint64_t>(stream),
                                    static_cast<std::uint32_t>(i)};
        append_integer(index, packed_[i].number);
        index += ' ';
        append_integer(index, static_cast<std::int64_t>(packed_[i].offset));
        index += ' ';
    }
    std::string entries = "/Type/ObjStm/N ";
    append_integer(entries, static_cast<std::int64_t>(packed_.size()));
    entries += "/First ";
    // The index holds pairs of number and offset: objects 7 and 9, the first being "<<>>" plus its
    // line end, give "7 0 9 5 ", so /First is 8. The size has to be read before the objects are
    // appended to the index.
    append_integer(entries, static_cast<std::int64_t>(index.size()));
    entries += "/Filter/FlateDecode";
    index += packed_bytes_;
    packed_.clear();
    packed_bytes_.clear();
    put_stream(stream, entries, deflater_.compress(index));
}

void ObjectWriter::finish(int root, int info) {
    // Flushing may reserve a number for the last object stream, so it precedes the reserve below,
    // which then yields the highest number.
    flush_objects();
    const int xref = reserve();
    entry(xref) = {1, offset_, 0};
    const std::size_t size = static_cast<std::size_t>(next_);
    entry(static_cast<int>(size) - 1);
    std::string table;
    table.reserve(size * 7);
    for (std::size_t number = 0; number < size; ++number) {
        const Entry& e = entries_[number];
        // Object 0 heads the list of free objects, as the format asks.
        const std::uint64_t field2 = e.field2;
        const std::uint32_t field3 = number == 0 ? 65535 : e.field3;
        table += static_cast<char>(e.type);
        // High byte first: offset 70000 becomes 00 01 11 70 in hexadecimal. With the type and the
        // two bytes of field3, a row takes 7 bytes, as /W says.
        for (int shift = 24; shift >= 0; shift -= 8) {
            table += static_cast<char>((field2 >> shift) & 0xFF);
        }
        table += static_cast<char>((field3 >> 8) & 0xFF);
        table += static_cast<char>(field3 & 0xFF);
    }
    // Offsets only grow, so this one check covers the four-byte field of every earlier row too.
    if (offset_ > 0xFFFFFFFFu) {
        throw Error(tr("the file would be larger than 4 GB"));
    }
    std::string entries = "/Type/XRef/Size ";
    append_integer(entries, static_cast<std::int64_t>(size));
    entries += "/W[1 4 2]/Root ";
    append_integer(entries, root);
    entries += " 0 R/Info ";
    append_integer(entries, info);
    entries += " 0 R/Filter/FlateDecode";
    const std::uint64_t start = offset_;
    put_stream(xref, entries, deflater_.compress(table));
    std::string tail = "startxref\n";
    append_integer(tail, static_cast<std::int64_t>(start));
    tail += "\n%%EOF\n";
    write(tail);
}

}  // namespace tebrio::pdf
