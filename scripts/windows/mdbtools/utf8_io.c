/* See utf8_io.h. Compiled without it. */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>

/* The program's real entry point, called by the main below once the arguments are UTF-8. */
int utf8_program_main(int argc, char** argv);

/* NULL when `text` is not UTF-8: then it is taken as the ANSI text it must be. */
static wchar_t* wide_from_utf8(const char* text) {
    /* The length -1 takes the text up to its terminator and counts that in, so `units` is the full
       buffer size. Invalid UTF-8 gives 0. */
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, NULL, 0);
    if (units <= 0) {
        return NULL;
    }
    wchar_t* wide = malloc(sizeof(wchar_t) * (size_t)units);
    if (wide != NULL) {
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide, units);
    }
    return wide;
}

/* The caller frees the result. Text that cannot be converted becomes an empty string; NULL means
   that memory ran out. */
static char* utf8_from_wide(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, NULL, 0, NULL, NULL);
    char* text = malloc(size > 0 ? (size_t)size : 1);
    if (text == NULL) {
        return NULL;
    }
    if (size <= 0) {
        text[0] = '\0';
    } else {
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, size, NULL, NULL);
    }
    return text;
}

FILE* utf8_fopen(const char* path, const char* mode) {
    wchar_t* wide_path = wide_from_utf8(path);
    wchar_t* wide_mode = wide_from_utf8(mode);
    FILE* file = NULL;
    /* The wide call needs both texts; if either is missing, the original bytes go to the ANSI
       fopen. */
    if (wide_path != NULL && wide_mode != NULL) {
        file = _wfopen(wide_path, wide_mode);
    } else {
        file = fopen(path, mode);
    }
    free(wide_path);
    free(wide_mode);
    return file;
}

#undef stat
int utf8_stat(const char* path, struct stat* status);

int utf8_stat(const char* path, struct stat* status) {
    wchar_t* wide_path = wide_from_utf8(path);
    struct _stat64 found;
    /* `found` is filled in only when the call succeeds, hence the check before copying. */
    const int result = wide_path != NULL ? _wstat64(wide_path, &found) : _stat64(path, &found);
    free(wide_path);
    if (result == 0) {
        /* Field by field: the two structures differ in the width of sizes and times. */
        status->st_dev = found.st_dev;
        status->st_ino = found.st_ino;
        status->st_mode = found.st_mode;
        status->st_nlink = found.st_nlink;
        status->st_uid = found.st_uid;
        status->st_gid = found.st_gid;
        status->st_rdev = found.st_rdev;
        status->st_size = (_off_t)found.st_size;
        status->st_atime = (time_t)found.st_atime;
        status->st_mtime = (time_t)found.st_mtime;
        status->st_ctime = (time_t)found.st_ctime;
    }
    return result;
}

/* Takes the wide command line from Windows itself, as the usual argv would already have lost
   characters outside the ANSI code page. */
int main(void) {
    int argc = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (wide == NULL) {
        fputs("cannot read the command line\n", stderr);
        return 1;
    }
    /* The extra zeroed element is the NULL that C promises at argv[argc]. */
    char** argv = calloc((size_t)argc + 1, sizeof *argv);
    if (argv == NULL) {
        return 1;
    }
    for (int i = 0; i < argc; ++i) {
        argv[i] = utf8_from_wide(wide[i]);
        if (argv[i] == NULL) {
            return 1;
        }
    }
    /* CommandLineToArgvW returns a single block, freed only after every argument has been copied.
       The copies last until the process ends. */
    LocalFree(wide);
    /* Bytes pass as they are, as on every other system: UTF-8 text and "\n" line ends. */
    _setmode(_fileno(stdin), _O_BINARY);
    /* The modes are set before the program starts, so that no output has yet gone through text
       translation. */
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return utf8_program_main(argc, argv);
}
