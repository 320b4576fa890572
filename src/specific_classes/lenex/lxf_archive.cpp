/*
 * Finds the single .lef entry in a ZIP archive held in memory and returns its unpacked bytes, with
 * their encoding left as it is. It goes through all the entries even after a match, so that a
 * second .lef is noticed. Damage, excess size and a missing entry all end in a GenerationError.
 */
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <memory>

#include "platform/translate.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/lenex/lenex_tables.h"

namespace tebrio {
namespace {

// Ignores case, and any folder before the file name.
bool names_lef(const wxString& name) {
    return name.Lower().EndsWith(".lef");
}

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    throw GenerationError(format_translated("Cannot read the Lenex file \"{}\": {}", path, reason));
}

}  // namespace

std::string lef_from_lxf(std::string_view archive, const std::string& path) {
    // Reads the caller's bytes in place, so archive must stay valid throughout.
    wxMemoryInputStream memory(archive.data(), archive.size());
    // Names are only compared with ".lef"; Latin-1 reads any byte, so no name is lost.
    wxZipInputStream zip(memory, wxConvISO8859_1);
    std::string document;
    // A flag of its own, because an empty .lef also counts as found.
    bool found = false;
    // Each entry returned belongs to the caller. Null means the end of the archive or an error,
    // told apart after the loop.
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry;
         entry.reset(zip.GetNextEntry())) {
        if (entry->IsDir() || !names_lef(entry->GetName())) {
            continue;
        }
        if (found) {
            fail(path, tr("the archive holds more than one .lef file; a .lxf holds one meet"));
        }
        found = true;
        // Read in pieces and stop at the limit: the sizes the archive declares may lie.
        char piece[64 * 1024];
        while (zip.CanRead()) {
            zip.Read(piece, sizeof piece);
            const std::size_t got = zip.LastRead();
            // Tested before appending, so the document never grows past the limit; exactly 64 MB
            // still passes.
            if (document.size() + got > kMaxLenexBytes) {
                fail(path, format_translated("its .lef file unpacks to more than {} MB, more than "
                                             "any meet's start list",
                                             kMaxLenexBytes >> 20));
            }
            document.append(piece, got);
            if (got == 0) {
                break;
            }
        }
        if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR) {
            fail(path, tr("the ZIP archive is damaged or cut short"));
        }
    }
    // Comes before the test of found, so that a broken archive is not reported as one without a
    // .lef.
    if (zip.GetLastError() == wxSTREAM_READ_ERROR) {
        fail(path, tr("the ZIP archive is damaged or cut short"));
    }
    if (!found) {
        fail(path, tr("the ZIP archive holds no .lef file"));
    }
    return document;
}

}  // namespace tebrio
