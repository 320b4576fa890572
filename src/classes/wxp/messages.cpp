/*
 * Builds a toolkit dialog for each call, shows it and turns the answer into plain strings, numbers
 * or booleans; texts go in through wx_text() and come back through utf8_text(). The process's
 * working folder is the state the calls share: after a file is chosen, follow_chosen_folder()
 * moves it to that file's folder, and save_file(), open_file(), select_res() and select_folder()
 * open their dialogs there. save_file() also loops until the name may be written or the user
 * cancels.
 */
#include "classes/wxp/messages.h"

#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/notifmsg.h>
#include <wx/stdpaths.h>
#include <wx/textdlg.h>
#include <wx/toplevel.h>

#include <filesystem>
#include <system_error>

#include "classes/wxp/file_extension.h"
#include "classes/wxp/placeholder.h"
#include "classes/wxp/wx_text.h"
#include "platform/path_text.h"
#include "platform/platform_code.h"
#include "platform/program_folder.h"
#include "platform/translate.h"

namespace tebrio {
namespace {

// The full path of the file chosen. Some ports can answer only once the dialog has been on
// screen; one answered without being shown still knows its folder and file name.
wxString chosen_path(const wxFileDialog& dialog) {
    const wxString path = dialog.GetPath();
    if (!path.empty()) {
        return path;
    }
    return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}

// wxFD_CHANGE_DIR asks the toolkit to follow the chosen file's folder, but not on every
// path (a dialog answered without being shown never does), so the helper makes the change
// itself.
void follow_chosen_folder(const wxFileName& chosen) {
    // GetPath() of a wxFileName is the folder alone, unlike GetPath() of the dialog, which
    // includes the file name.
    change_working_folder(utf8_text(chosen.GetPath()));
}

// The toolkit labels Yes and No in its own catalogue's language, which is not the window's.
void label_yes_no(wxMessageDialog& dialog) {
    dialog.SetYesNoLabels(wx_text(tr("&Yes")), wx_text(tr("&No")));
}

}  // namespace

// The toolkit wants labels and patterns in turn, separated by "|", with ";" between the patterns
// of one type. The types "PDF" with "*.pdf" and "Images" with "*.png" and "*.jpg" give
// "PDF|*.pdf|Images|*.png;*.jpg". A label must therefore not contain "|", or the list would be
// split in the wrong place.
std::optional<std::string> Messages::choose_file_to_read(const std::vector<FileType>& types,
                                                         const std::string& default_path) {
    const wxString folder =
        default_path.empty() ? wxStandardPaths::Get().GetDocumentsDir() : wx_text(default_path);
    std::string wildcard;
    for (const FileType& type : types) {
        std::string patterns;
        for (const std::string& pattern : type.patterns) {
            patterns += (patterns.empty() ? "" : ";") + pattern;
        }
        wildcard += (wildcard.empty() ? "" : "|") + type.label + "|" + patterns;
    }
    wxFileDialog dialog(view, wx_text(tr("Browse...")), folder, wxEmptyString, wx_text(wildcard),
                        wxFD_OPEN | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    const wxString path = chosen_path(dialog);
    follow_chosen_folder(wxFileName(path));
    return utf8_text(path);
}

// Each turn of the loop builds a new dialog, because the folder and the proposed name may have
// changed since the last one. Cancel in any turn ends the loop with nothing.
std::optional<ChosenFile> Messages::save_file(const std::string& message,
                                              const std::string& filter_,
                                              const std::string& file_name) {
    const std::string prompt = message.empty() ? tr("Save as...") : message;
    const std::string wildcard =
        format_translated("File {} (*.{})|*.{}", filter_, filter_, filter_);
    std::string proposed = file_name;
    for (;;) {
        wxFileDialog dialog(view, wx_text(prompt), wx_text(working_folder()), wx_text(proposed),
                            wx_text(wildcard), wxFD_SAVE | wxFD_CHANGE_DIR);
        if (dialog.ShowModal() != wxID_OK) {
            return std::nullopt;
        }
        const wxFileName chosen(chosen_path(dialog));
        follow_chosen_folder(chosen);
        const std::string folder = utf8_text(chosen.GetPath());
        // From here on only the name with its extension counts: with the filter "pdf", "report"
        // becomes "report.pdf", and that is the name checked and returned.
        const std::string name = with_extension(utf8_text(chosen.GetFullName()), filter_);
        ChosenFile file{folder + kPathSeparator + name, folder, name};
        // Asked here rather than by the toolkit's own prompt: the name gets its extension
        // only now, so the toolkit would ask about "report" and then replace "report.pdf".
        if (replace_allowed(file)) {
            return file;
        }
        // After a No the next dialog offers the completed name. The working folder has already
        // moved to the chosen one, so the dialog opens there too.
        proposed = name;
    }
}

bool Messages::replace_allowed(const ChosenFile& file) {
    std::error_code error;
    // The overload with an error code does not throw, so a path whose status cannot be read does
    // not break out of the dialog loop. status() follows links: a link to a file counts as that
    // file, a link to nothing as absent.
    const std::filesystem::file_status status = std::filesystem::status(to_path(file.path), error);
    if (!std::filesystem::exists(status) || std::filesystem::is_directory(status)) {
        return true;  // nothing to lose; a folder is refused when the file is written
    }
    // No is the default button, so a hasty Enter keeps the existing file.
    wxMessageDialog dialog(
        view,
        wx_text(format_translated("The file \"{}\" already exists in the folder \"{}\".\n\n"
                                  "Do you want to replace it?",
                                  file.name, file.folder)),
        view->GetTitle(), wxICON_WARNING | wxYES_NO | wxNO_DEFAULT);
    label_yes_no(dialog);
    return dialog.ShowModal() == wxID_YES;
}

// With a single button there is nothing to choose, so the result is false. With `second_button`
// "Open", pressing it ends the dialog with wxID_NO and gives true, while OK ends it with wxID_YES
// and gives false.
bool Messages::success(const std::string& detail, const std::string& second_button) {
    std::string message = tr("The operation was successful!");
    if (!detail.empty()) {
        message += "\n\n" + detail;
    }
    if (second_button.empty()) {
        wxMessageDialog dialog(view, wx_text(message), view->GetTitle(), wxICON_INFORMATION | wxOK);
        dialog.ShowModal();
        return false;
    }
    // Yes is OK and the default, No the second button: only that button counts, so closing
    // the message by Escape or its title bar does what OK does.
    wxMessageDialog dialog(view, wx_text(message), view->GetTitle(),
                           wxICON_INFORMATION | wxYES_NO | wxYES_DEFAULT);
    dialog.SetYesNoLabels(wx_text(tr("OK")), wx_text(second_button));
    return dialog.ShowModal() == wxID_NO;
}

// The caption is read from the window even when the dialog gets no parent, so `view` must be valid
// in both cases. The result is the toolkit's own button code.
int Messages::warning(const std::string& message, bool parent_none) {
    // Without wxDIALOG_NO_PARENT the toolkit would give a parentless dialog the
    // application's top window as parent anyway.
    wxMessageDialog dialog(parent_none ? nullptr : view, wx_text(message), view->GetTitle(),
                           wxICON_WARNING | wxOK | (parent_none ? wxDIALOG_NO_PARENT : 0));
    return dialog.ShowModal();
}

// Cancel gives nothing, while OK on an empty field gives an empty string, so a caller can tell the
// two apart.
std::optional<std::string> Messages::entry(const std::string& title, const std::string& question,
                                           const std::string& default_) {
    wxTextEntryDialog dialog(view, wx_text(question), wx_text(title));
    if (!default_.empty()) {
        dialog.SetValue(wx_text(default_));
    }
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    return utf8_text(dialog.GetValue());
}

// The caption is the translated word "error" rather than the window's title, which the other
// messages use.
int Messages::error(const std::string& message) {
    wxMessageDialog dialog(view, wx_text(format_translated("Error: {}", message)),
                           wx_text(tr("error")), wxICON_INFORMATION | wxOK);
    return dialog.ShowModal();
}

int Messages::information(const std::string& message) {
    wxMessageDialog dialog(view, wx_text(message), view->GetTitle(), wxICON_INFORMATION | wxOK);
    return dialog.ShowModal();
}

// Show() does not wait for an answer as the modal dialogs do, so the caller carries on at once.
void Messages::success_notificantion(const std::string& title) {
    wxNotificationMessage notification(title.empty() ? view->GetTitle() : wx_text(title),
                                       wx_text(tr("The operation was successful!")), view);
    notification.Show();
}

// Yes stays the default button here, unlike in replace_allowed(), so Enter agrees to the question.
bool Messages::question(const std::string& message, const std::string& title) {
    wxMessageDialog dialog(view, wx_text(message),
                           title.empty() ? view->GetTitle() : wx_text(title),
                           wxICON_QUESTION | wxYES_NO);
    label_yes_no(dialog);
    return dialog.ShowModal() == wxID_YES;
}

// The list is filled in the order of `values`, so the selected position, counted from 0, is also
// the index into `values`. Choosing the second of "A" and "B" gives (1, "B").
std::optional<std::pair<int, std::string>> Messages::choice(
    const std::string& /*title*/, const std::string& question,
    const std::vector<std::string>& values) {
    wxArrayString choices;
    for (const std::string& value : values) {
        choices.Add(wx_text(value));
    }
    wxSingleChoiceDialog dialog(view, wx_text(question), view->GetTitle(), choices, nullptr,
                                wxCHOICEDLG_STYLE);
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    const int index = dialog.GetSelection();
    // at() checks the range, so a selection of -1, which the cast turns into a huge index, throws
    // instead of reading outside the list.
    return std::make_pair(index, values.at(static_cast<std::size_t>(index)));
}

// Works as choice() does, but shows only the first half of each pair and finds the key by
// position, so two entries with the same text still give their own keys. With ("Lane", "0") and
// ("Event", "1"), choosing "Event" gives "1".
std::optional<std::string> Messages::choice_cd(
    const std::string& /*title*/, const std::string& question,
    const std::vector<std::pair<std::string, std::string>>& values) {
    wxArrayString choices;
    for (const auto& value : values) {
        choices.Add(wx_text(value.first));
    }
    wxSingleChoiceDialog dialog(view, wx_text(question), view->GetTitle(), choices, nullptr,
                                wxCHOICEDLG_STYLE, wxDefaultPosition);
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    return values.at(static_cast<std::size_t>(dialog.GetSelection())).second;
}

// The folder comes back with its separator, so joining the two strings as they are gives the full
// path.
std::optional<std::pair<std::string, std::string>> Messages::select_res() {
    wxFileDialog dialog(view, wx_text(tr("Browse...")), wx_text(working_folder()), wxEmptyString,
                        wx_text(tr("File RES (*.res)|*.res")), wxFD_OPEN | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    const wxFileName chosen(chosen_path(dialog));
    follow_chosen_folder(chosen);
    return std::make_pair(utf8_text(chosen.GetPath()) + kPathSeparator,
                          utf8_text(chosen.GetFullName()));
}

std::optional<ChosenFile> Messages::open_file(const std::string& message,
                                              const std::string& filter_,
                                              const std::optional<std::string>& folder_path) {
    if (folder_path) {
        // Done before the dialog is built, because the dialog takes its starting folder from the
        // working folder. The change stands even if the user then cancels.
        change_working_folder(*folder_path);
    }
    // Every "%s" gets the same filter: with "res" the untranslated text becomes "File res
    // (*.res)|*.res", the label before the bar and the pattern after it.
    const std::string wildcard = replace_each(tr("File %s (*.%s)|*.%s"), "%s", filter_);
    const std::string prompt = message.empty() ? tr("Browse...") : message;
    wxFileDialog dialog(view, wx_text(prompt), wx_text(working_folder()), wxEmptyString,
                        wx_text(wildcard), wxFD_OPEN | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    const wxFileName chosen(chosen_path(dialog));
    follow_chosen_folder(chosen);
    const std::string folder = utf8_text(chosen.GetPath());
    const std::string name = utf8_text(chosen.GetFullName());
    // The name is returned as chosen; unlike save_file(), this adds no extension.
    return ChosenFile{folder + kPathSeparator + name, folder, name};
}

std::optional<std::string> Messages::select_folder() {
    wxDirDialog dialog(view, wx_text(tr("Select a folder")), wx_text(working_folder()));
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    const std::string folder = utf8_text(dialog.GetPath());
    // This dialog is not given a flag to change the folder, so the working folder is moved here
    // for the next dialog to open in.
    change_working_folder(folder);
    return folder;
}

}  // namespace tebrio
