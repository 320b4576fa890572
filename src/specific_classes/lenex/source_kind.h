#pragma once
// Which kind of file the user chose, told by its first bytes rather than by its name: a
// start list mailed as "meet.mdb" or a database renamed ".lef" still goes the right way.

#include <string>
#include <string_view>

namespace tebrio {

enum class SourceKind {
    database,  // a Jet database, or anything not recognised: the database road reports it
    lenex_xml,
    lenex_zip,
};

SourceKind source_kind_of(std::string_view first_bytes);

// Reads the first bytes of the file; a file that cannot be read is left to the database
// road, whose messages already say why.
SourceKind source_kind(const std::string& path);

}  // namespace tebrio
