#pragma once
// The column types the fixture writer knows, with the width Access gives each of them.

#include <string>

namespace tebrio::fixture {

enum class ColumnKind {
    byte,          // unsigned 8 bit
    integer,       // signed 16 bit
    long_integer,  // signed 32 bit
    datetime,
    text,  // up to 255 characters, kept in the row
    memo,  // long text, kept apart from the row when it is long
};

struct ColumnType {
    ColumnKind kind = ColumnKind::long_integer;
    int max_chars = 0;  // TEXT only

    static ColumnType byte() { return {ColumnKind::byte, 0}; }
    static ColumnType integer() { return {ColumnKind::integer, 0}; }
    static ColumnType long_integer() { return {ColumnKind::long_integer, 0}; }
    static ColumnType datetime() { return {ColumnKind::datetime, 0}; }
    static ColumnType text(int max_chars) { return {ColumnKind::text, max_chars}; }
    static ColumnType memo() { return {ColumnKind::memo, 0}; }

    friend bool operator==(const ColumnType&, const ColumnType&) = default;
};

struct Column {
    std::string name;
    ColumnType type;
};

}  // namespace tebrio::fixture
