#pragma once
// The dialogs a window of the toolkit opens: each operation shows one modal dialog with the
// window as parent and turns the answer into a plain result, nothing after Cancel.

#include <optional>
#include <string>
#include <utility>
#include <vector>

class wxTopLevelWindow;

namespace tebrio {

// A file chosen in a dialog: its full path, its folder and its name.
struct ChosenFile {
    std::string path;
    std::string folder;
    std::string name;
};

// One entry of a file dialog's list of types: the text shown and the patterns it takes
// ("*.pdf").
struct FileType {
    std::string label;
    std::vector<std::string> patterns;
};

class Messages {
  public:
    explicit Messages(wxTopLevelWindow* view) : view(view) {}

    // A file to read, of the `types` the window hands over, the first shown first; the
    // dialog opens in `default_path`, or the documents folder when it is empty.
    std::optional<std::string> choose_file_to_read(const std::vector<FileType>& types,
                                                   const std::string& default_path = "");
    // A file that already exists is replaced only after a Yes; No opens the dialog again.
    std::optional<ChosenFile> save_file(const std::string& message = "",
                                        const std::string& filter_ = "*",
                                        const std::string& file_name = "");
    // `detail`, when given, follows the success message on a line of its own. With
    // `second_button`, the message has a second button of that label beside OK, which stays
    // the default; true when the user pressed it.
    bool success(const std::string& detail = "", const std::string& second_button = "");
    int warning(const std::string& message, bool parent_none = false);

    std::optional<std::string> entry(const std::string& title, const std::string& question,
                                     const std::string& default_ = "");
    int error(const std::string& message = "");
    int information(const std::string& message);
    void success_notificantion(const std::string& title = "");
    bool question(const std::string& message, const std::string& title = "");
    // The caption is the window's title, as for every dialog of the helper that is not told
    // otherwise; `title` is not shown.
    std::optional<std::pair<int, std::string>> choice(const std::string& title,
                                                      const std::string& question,
                                                      const std::vector<std::string>& values);
    // `values` are (text shown, key) pairs; the result is the key of the one chosen.
    std::optional<std::string> choice_cd(
        const std::string& title, const std::string& question,
        const std::vector<std::pair<std::string, std::string>>& values);
    // (folder followed by the path separator, file name)
    std::optional<std::pair<std::string, std::string>> select_res();
    // An empty `message` shows the translated "Browse...".
    std::optional<ChosenFile> open_file(const std::string& message = "",
                                        const std::string& filter_ = "*",
                                        const std::optional<std::string>& folder_path = {});
    std::optional<std::string> select_folder();

    wxTopLevelWindow* const view;

  private:
    // True when nothing is at the file's path, or the user agrees to replace it.
    bool replace_allowed(const ChosenFile& file);
};

}  // namespace tebrio
