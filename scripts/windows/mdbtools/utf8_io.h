/* Given to every mdbtools source with -include: its programs take their arguments, and open
 * and look up files, in UTF-8, where Windows would take them in the ANSI code page and lose
 * every letter that page lacks. utf8_io.c does the work. */
#ifndef MDBTOOLS_WINDOWS_UTF8_IO_H
#define MDBTOOLS_WINDOWS_UTF8_IO_H

#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>

FILE* utf8_fopen(const char* path, const char* mode);
int utf8_program_main(int argc, char** argv);

#define fopen utf8_fopen

/* sys/stat.h may have named stat after one of its wider forms; mdbtools looks only at
 * whether the file is there, which the plain form tells as well. */
#undef stat
int utf8_stat(const char* path, struct stat* status);
#define stat(path, status) utf8_stat(path, status)
/* The program's own main; the real one, in utf8_io.c, hands it UTF-8 arguments. */
#define main utf8_program_main

#endif
