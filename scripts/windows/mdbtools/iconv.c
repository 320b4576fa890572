/* See iconv.h. */
#include "iconv.h"

#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* The first three are converted by the code below; CODE_PAGE goes through the Windows conversion
   functions. */
enum kind { UTF8, UCS2LE, UTF16LE, CODE_PAGE };

struct charset {
    enum kind kind;
    /* Read only when the kind is CODE_PAGE. */
    UINT code_page;
};

/* What an iconv_t points to. It is not changed after iconv_open, so no state carries over from one
   iconv call to the next. */
struct converter {
    struct charset from;
    struct charset to;
};

/* The names mdbtools and its users give, upper case, without "//" suffixes. */
static int charset_named(const char* name, struct charset* charset) {
    char upper[32];
    size_t n = 0;
    /* Stops at the first slash, so "utf-8//TRANSLIT" becomes "UTF-8". At most 31 characters are
       kept, which leaves room for the terminator. */
    for (; name[n] != '\0' && name[n] != '/' && n + 1 < sizeof upper; ++n) {
        upper[n] = (char)toupper((unsigned char)name[n]);
    }
    upper[n] = '\0';
    static const struct {
        const char* name;
        enum kind kind;
        UINT code_page;
    } named[] = {
        {"UTF-8", UTF8, CP_UTF8},          {"UTF8", UTF8, CP_UTF8},
        {"UCS-2LE", UCS2LE, 1200},         {"UTF-16LE", UTF16LE, 1200},
        {"SHIFT-JIS", CODE_PAGE, 932},     {"SHIFT_JIS", CODE_PAGE, 932},
        {"BIG-5", CODE_PAGE, 950},         {"BIG5", CODE_PAGE, 950},
        {"BIG5-HKSCS", CODE_PAGE, 951},    {"EUC-JP", CODE_PAGE, 20932},
        {"EUC-CN", CODE_PAGE, 936},        {"EUC-KR", CODE_PAGE, 949},
        {"KOI8-R", CODE_PAGE, 20866},      {"KOI8-U", CODE_PAGE, 21866},
        {"ISO-8859-15", CODE_PAGE, 28605}, {"ISO-8859-13", CODE_PAGE, 28603},
        {"LATIN1", CODE_PAGE, 28591},
    };
    /* Exact names are tried first and accepted without asking Windows whether the code page is
       there. */
    for (size_t i = 0; i < sizeof named / sizeof named[0]; ++i) {
        if (strcmp(upper, named[i].name) == 0) {
            charset->kind = named[i].kind;
            charset->code_page = named[i].code_page;
            return 1;
        }
    }
    /* The code page is the base plus the number in the name: "WINDOWS-1252" gives 1252 and
       "ISO-8859-2" gives 28592. */
    static const struct {
        const char* prefix;
        UINT base;
    } numbered[] = {{"WINDOWS-", 0}, {"CP", 0}, {"IBM", 0}, {"ISO-8859-", 28590}};
    for (size_t i = 0; i < sizeof numbered / sizeof numbered[0]; ++i) {
        const size_t length = strlen(numbered[i].prefix);
        /* A digit must follow the prefix, because strtoul would also accept spaces or a sign. */
        if (strncmp(upper, numbered[i].prefix, length) == 0 &&
            isdigit((unsigned char)upper[length])) {
            char* end = NULL;
            const unsigned long number = strtoul(upper + length, &end, 10);
            /* Refuses trailing characters, as in "CP125X", and 0, which Windows would take as its
               current ANSI code page. */
            if (*end != '\0' || number == 0 || number > 65535) {
                return 0;
            }
            charset->kind = CODE_PAGE;
            charset->code_page = (UINT)(numbered[i].base + number);
            CPINFO info;
            /* Windows has the last word: a number it has no code page for counts as an unknown
               name. */
            return GetCPInfo(charset->code_page, &info) != 0;
        }
    }
    return 0;
}

iconv_t iconv_open(const char* tocode, const char* fromcode) {
    struct converter converter;
    /* Both names are settled in a local copy first, so an unknown one fails before anything is
       allocated. */
    if (!charset_named(tocode, &converter.to) || !charset_named(fromcode, &converter.from)) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    struct converter* made = malloc(sizeof *made);
    if (made == NULL) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    *made = converter;
    /* The caller owns this block and gives it back through iconv_close. */
    return made;
}

int iconv_close(iconv_t cd) {
    /* The failure value of iconv_open is not a pointer and must not reach free. */
    if (cd == (iconv_t)-1) {
        errno = EBADF;
        return -1;
    }
    free(cd);
    return 0;
}

/* One character read: its code point and how many bytes it took; 0 bytes when cut short,
 * -1 when invalid. */
static int decode(const struct charset* from, const unsigned char* in, size_t size,
                  unsigned long* point) {
    /* `size` must be at least 1, as in[0] is read unchecked; the loop in iconv sees to that. */
    switch (from->kind) {
        case UTF8: {
            const unsigned char lead = in[0];
            int length;
            unsigned long value;
            if (lead < 0x80) {
                *point = lead;
                return 1;
            } else if (lead >= 0xC2 && lead <= 0xDF) {
                length = 2;
                value = lead & 0x1F;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                length = 3;
                value = lead & 0x0F;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                length = 4;
                value = lead & 0x07;
            } else {
                /* 80 to BF only continue a character, C0 and C1 could only start an overlong form,
                   and F5 and above would pass 10FFFF. */
                return -1;
            }
            for (int i = 1; i < length; ++i) {
                /* Checked byte by byte, so a wrong byte is reported as invalid even when the input
                   also ends early. Only a correct beginning counts as cut short. */
                if ((size_t)i >= size) {
                    return 0;
                }
                if ((in[i] & 0xC0) != 0x80) {
                    return -1;
                }
                /* Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC. */
                value = value << 6 | (in[i] & 0x3F);
            }
            /* Indexed by length: the lowest value that needs that many bytes. E0 80 80 decodes to
               0, below 0x800, and is refused as overlong. Surrogate values are refused as well. */
            static const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
            if (value < smallest[length] || value > 0x10FFFF ||
                (value >= 0xD800 && value < 0xE000)) {
                return -1;
            }
            *point = value;
            return length;
        }
        case UCS2LE:
        case UTF16LE: {
            if (size < 2) {
                return 0;
            }
            /* Low byte first: AC 20 is 0x20AC. */
            const unsigned long unit = in[0] | (unsigned long)in[1] << 8;
            if (unit < 0xD800 || unit >= 0xE000) {
                *point = unit;
                return 2;
            }
            /* UCS-2 has no surrogates: each half is a character that cannot be converted. */
            if (from->kind == UCS2LE || unit >= 0xDC00) {
                return -1;
            }
            if (size < 4) {
                return 0;
            }
            /* A high surrogate counts only with a low one after it. D83D DE00 gives 0x10000 +
               0xF400 + 0x200 = 0x1F600. */
            const unsigned long low = in[2] | (unsigned long)in[3] << 8;
            if (low < 0xDC00 || low >= 0xE000) {
                return -1;
            }
            *point = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            return 4;
        }
        case CODE_PAGE: {
            int length = 1;
            /* In double-byte code pages the first byte tells whether a second belongs to the
               character. */
            if (IsDBCSLeadByteEx(from->code_page, in[0])) {
                if (size < 2) {
                    return 0;
                }
                length = 2;
            }
            WCHAR wide[2];
            /* The flag makes Windows return 0 for invalid bytes instead of putting in a
               substitute, and 0 ends in the -1 below. */
            const int units = MultiByteToWideChar(from->code_page, MB_ERR_INVALID_CHARS,
                                                  (const char*)in, length, wide, 2);
            if (units == 1) {
                *point = wide[0];
            } else if (units == 2 && wide[0] >= 0xD800 && wide[0] < 0xDC00) {
                *point = 0x10000 + ((wide[0] - 0xD800UL) << 10) + (wide[1] - 0xDC00UL);
            } else {
                /* Also reached when one character becomes two units that are no surrogate pair,
                   since that is not a single code point. */
                return -1;
            }
            return length;
        }
    }
    return -1;
}

/* One character written: how many bytes it took; 0 when there is no room, -1 when the
 * target cannot hold it. */
static int encode(const struct charset* to, unsigned long point, unsigned char* out, size_t room) {
    switch (to->kind) {
        case UTF8: {
            /* Built in a local buffer first, so that nothing is written to `out` when the room is
               too small. */
            unsigned char bytes[4];
            int length;
            if (point < 0x80) {
                bytes[0] = (unsigned char)point;
                length = 1;
            } else if (point < 0x800) {
                bytes[0] = (unsigned char)(0xC0 | point >> 6);
                bytes[1] = (unsigned char)(0x80 | (point & 0x3F));
                length = 2;
            } else if (point < 0x10000) {
                /* For 0x20AC the parts are 2, 2 and 0x2C, which gives E2 82 AC. */
                bytes[0] = (unsigned char)(0xE0 | point >> 12);
                bytes[1] = (unsigned char)(0x80 | (point >> 6 & 0x3F));
                bytes[2] = (unsigned char)(0x80 | (point & 0x3F));
                length = 3;
            } else {
                bytes[0] = (unsigned char)(0xF0 | point >> 18);
                bytes[1] = (unsigned char)(0x80 | (point >> 12 & 0x3F));
                bytes[2] = (unsigned char)(0x80 | (point >> 6 & 0x3F));
                bytes[3] = (unsigned char)(0x80 | (point & 0x3F));
                length = 4;
            }
            if ((size_t)length > room) {
                return 0;
            }
            memcpy(out, bytes, (size_t)length);
            return length;
        }
        case UCS2LE:
        case UTF16LE: {
            if (point < 0x10000) {
                if (room < 2) {
                    return 0;
                }
                out[0] = (unsigned char)(point & 0xFF);
                out[1] = (unsigned char)(point >> 8);
                return 2;
            }
            /* UCS-2 has one unit per character, so a point above FFFF cannot be held. */
            if (to->kind == UCS2LE) {
                return -1;
            }
            if (room < 4) {
                return 0;
            }
            /* The reverse of decode: 0x1F600 less 0x10000 is 0xF600, which splits into D83D and
               DE00 and is written as 3D D8 00 DE. */
            const unsigned long high = 0xD800 + ((point - 0x10000) >> 10);
            const unsigned long low = 0xDC00 + ((point - 0x10000) & 0x3FF);
            out[0] = (unsigned char)(high & 0xFF);
            out[1] = (unsigned char)(high >> 8);
            out[2] = (unsigned char)(low & 0xFF);
            out[3] = (unsigned char)(low >> 8);
            return 4;
        }
        case CODE_PAGE: {
            WCHAR wide[2];
            int units = 1;
            /* Windows takes UTF-16, so a point above FFFF is handed over as a surrogate pair. */
            if (point < 0x10000) {
                wide[0] = (WCHAR)point;
            } else {
                wide[0] = (WCHAR)(0xD800 + ((point - 0x10000) >> 10));
                wide[1] = (WCHAR)(0xDC00 + ((point - 0x10000) & 0x3FF));
                units = 2;
            }
            char bytes[8];
            BOOL defaulted = FALSE;
            /* Without WC_NO_BEST_FIT_CHARS Windows would quietly write a similar character.
               `defaulted` reports that its default character was used, and that too counts as not
               convertible. */
            const int length = WideCharToMultiByte(to->code_page, WC_NO_BEST_FIT_CHARS, wide, units,
                                                   bytes, sizeof bytes, NULL, &defaulted);
            if (length <= 0 || defaulted) {
                return -1;
            }
            if ((size_t)length > room) {
                return 0;
            }
            memcpy(out, bytes, (size_t)length);
            return length;
        }
    }
    return -1;
}

/* Converts character by character until the input is used up or one fails. The pointers and counts
   move only after a character has been both read and written, so on an error they stand at the
   first unconverted one. After E2BIG the caller can go on with a fresh output buffer. */
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft) {
    if (cd == (iconv_t)-1) {
        errno = EBADF;
        return (size_t)-1;
    }
    if (inbuf == NULL || *inbuf == NULL) {
        return 0; /* no shift state to reset */
    }
    const struct converter* converter = cd;
    while (*inbytesleft > 0) {
        unsigned long point = 0;
        const int read =
            decode(&converter->from, (const unsigned char*)*inbuf, *inbytesleft, &point);
        if (read <= 0) {
            /* decode returns 0 for a character cut short and -1 for an invalid one. */
            errno = read == 0 ? EINVAL : EILSEQ;
            return (size_t)-1;
        }
        const int written = encode(&converter->to, point, (unsigned char*)*outbuf, *outbytesleft);
        if (written <= 0) {
            /* encode returns 0 for no room and -1 for a character the target lacks. */
            errno = written == 0 ? E2BIG : EILSEQ;
            return (size_t)-1;
        }
        *inbuf += read;
        *inbytesleft -= (size_t)read;
        *outbuf += written;
        *outbytesleft -= (size_t)written;
    }
    /* iconv returns the number of characters replaced by substitutes; here that is 0, since such
       characters fail instead. */
    return 0;
}
