/* The iconv interface that mdbtools converts its texts with, over the conversions Windows
 * itself has: UTF-8 and UTF-16 by hand, every other character set through its code page.
 * It gives what GNU iconv gives for the conversions mdbtools asks for (UCS-2LE and the
 * Windows code pages to and from UTF-8): EILSEQ for a character the target cannot hold,
 * EINVAL for a character cut short at the end of the input, E2BIG for a full output. */
#ifndef MDBTOOLS_WINDOWS_ICONV_H
#define MDBTOOLS_WINDOWS_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* iconv_t;

iconv_t iconv_open(const char* tocode, const char* fromcode);
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
