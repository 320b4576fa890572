#pragma once
// Helpers of the in-process GUI tests: dialogs answered through wx/testing.h with failures
// reported to GoogleTest, what a dialog showed, the console captured, events pumped.

#include <gtest/gtest.h>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace tebrio {
class SingleApp;
}

namespace tebrio::test {

// Reports unmet expectations as test failures, and answers an unexpected dialog with Cancel
// instead of leaving it on screen for a user who never comes.
class GtestModalHook : public wxTestingModalHook {
  public:
    using wxTestingModalHook::wxTestingModalHook;

  protected:
    int Enter(wxDialog* dialog) override {
        const int answer = wxTestingModalHook::Enter(dialog);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_str(); }
};

// What a file dialog showed when it opened.
struct FileDialogSeen {
    bool shown = false;
    std::string message;
    std::string directory;
    std::string file_name;
    std::string wildcard;
    long style = 0;
    std::string working_folder;  // the process's, as the dialog opened
};

// Answers a wxFileDialog: with OK, choosing `path`, or with any other code.
class AnswerFile : public wxExpectModalBase<wxFileDialog, AnswerFile> {
  public:
    AnswerFile(std::string path, int answer = wxID_OK, FileDialogSeen* seen = nullptr)
        : path_(std::move(path)), answer_(answer), seen_(seen) {}

  protected:
    int OnInvoked(wxFileDialog* dialog) const override;

  private:
    std::string path_;
    int answer_;
    FileDialogSeen* seen_;
};

struct MessageSeen {
    bool shown = false;
    std::string message;
    std::string caption;
    long style = 0;
    wxWindow* parent = nullptr;
};

class AnswerMessage : public wxExpectModalBase<wxMessageDialog, AnswerMessage> {
  public:
    explicit AnswerMessage(int answer = wxID_OK, MessageSeen* seen = nullptr)
        : answer_(answer), seen_(seen) {}

  protected:
    int OnInvoked(wxMessageDialog* dialog) const override;

  private:
    int answer_;
    MessageSeen* seen_;
};

// Any dialog of type T, answered by `act` (which returns the dialog's result code).
template <class T>
class AnswerWith : public wxExpectModalBase<T, AnswerWith<T>> {
  public:
    explicit AnswerWith(std::function<int(T&)> act) : act_(std::move(act)) {}

  protected:
    int OnInvoked(T* dialog) const override { return act_(*dialog); }

  private:
    std::function<int(T&)> act_;
};

// Everything the code writes to standard output while it runs, with stdout (fd 1) sent to
// a file for that time.
std::string captured_stdout(const std::function<void()>& code);

// Lets the toolkit handle pending events and idle work (pending deletions) until
// `done` holds or `limit` has passed; true when `done` held.
bool pump_until(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
void pump_for(std::chrono::milliseconds time);

// The program's application object of this test process.
SingleApp& app();
// Ends what a test started through app().start: destroys the window if it is still open
// and drops presenter, guard and settings; the choices the window remembered are
// forgotten unless kept for a test of the next start.
void end_started_app(bool keep_settings = false);

std::filesystem::path program_dir();  // the build's program folder, with locale/ and fonts/

void click(wxWindow* button);

}  // namespace tebrio::test

#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS ::tebrio::test::GtestModalHook
