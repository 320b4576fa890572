/*
 * Lets tests press the program's buttons without a user: click() sends the event, the Answer
 * classes reply to the dialogs it opens, and captured_stdout() collects what is printed meanwhile.
 * Before replying, an answer can copy the dialog's state to the test. Anything the toolkit
 * finishes later, such as destroying a window, needs pump_until() to run the event loop by hand.
 * end_started_app() relies on that to take the application object back to its state before a
 * start.
 */
#include "gui/gui_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "classes/wxp/settings_file.h"
#include "classes/wxp/wx_text.h"
#include "platform/program_folder.h"
#include "single_app.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"

namespace tebrio::test {

int AnswerFile::OnInvoked(wxFileDialog* dialog) const {
    // Copied before SetPath() below, so the test sees what the program put in the dialog, not the
    // answer.
    if (seen_ != nullptr) {
        *seen_ = FileDialogSeen{true,
                                utf8_text(dialog->GetMessage()),
                                utf8_text(dialog->GetDirectory()),
                                utf8_text(dialog->GetFilename()),
                                utf8_text(dialog->GetWildcard()),
                                dialog->GetWindowStyle(),
                                working_folder()};
    }
    if (answer_ == wxID_OK) {
        dialog->SetPath(wx_text(path_));
    }
    return answer_;
}

int AnswerMessage::OnInvoked(wxMessageDialog* dialog) const {
    if (seen_ != nullptr) {
        *seen_ = MessageSeen{true, utf8_text(dialog->GetMessage()), utf8_text(dialog->GetCaption()),
                             dialog->GetMessageDialogStyle(), dialog->GetParent()};
    }
    return answer_;
}

std::string captured_stdout(const std::function<void()>& code) {
    const TempFolder folder;
    const std::string file = (folder / "stdout").string();
    // Both buffers are emptied first, or earlier output would land in the file.
    std::cout.flush();
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int target = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(target, STDOUT_FILENO);
    close(target);
    code();
    // Must come before the descriptor is restored, or text still buffered would go to the real
    // output.
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        wxEventLoopBase* const loop = wxEventLoopBase::GetActive();
        while (loop->Pending()) {
            loop->Dispatch();
        }
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        // Checked after a round of events, so at least one round runs even if the condition
        // already holds.
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void pump_for(std::chrono::milliseconds time) {
    pump_until([] { return false; }, time);
}

SingleApp& app() {
    return *static_cast<SingleApp*>(wxTheApp);
}

void end_started_app(bool keep_settings) {
    SingleApp& application = app();
    if (application.presenter && application.presenter->view) {
        application.presenter->view->Destroy();
    }
    // Destroy() only schedules the deletion of a top-level window, so events are pumped until the
    // presenter no longer has its view. The objects behind it are released after that.
    pump_until([&] { return !application.presenter || !application.presenter->view; });
    application.presenter.reset();
    application.settings.reset();
    application.instance.reset();
    application.config.reset();
    if (!keep_settings) {
        // The error is ignored because the settings file may never have been written.
        std::error_code ignored;
        std::filesystem::remove(SettingsFile::user_file("tebrio"), ignored);
    }
}

std::filesystem::path program_dir() {
    return built_program_folder();
}

void click(wxWindow* button) {
    // Handled at once, without the queue: the command has finished when this returns.
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

}  // namespace tebrio::test
