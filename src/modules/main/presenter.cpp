/*
 * Drives the main window: it creates the model and the view, has the interactor bind the buttons,
 * and carries out their commands. A generation goes from the window's choices through two file
 * dialogs to `report`, then tells the result and offers to open the PDF. A failure of the report
 * step ends in one error message and leaves the window usable. The choices are stored at the start
 * of a generation and on closing, and the constructor puts them back.
 */
#include "modules/main/presenter.h"

#include <wx/utils.h>

#include <exception>
#include <iostream>

#include "classes/wxp/wx_text.h"
#include "platform/program_folder.h"
#include "platform/translate.h"
#include "specific_classes/config.h"

namespace tebrio {
namespace {

// Every kind the generation reads first; the Access files alone stay one choice away.
std::vector<FileType> championship_file_types() {
    return {{tr("Championship files (*.mdb, *.lef, *.lxf)"), {"*.mdb", "*.lef", "*.lxf"}},
            {tr("Modelos Licenzas (*.mdb)"), {"*.mdb"}},
            {tr("Lenex files (*.lef, *.lxf)"), {"*.lef", "*.lxf"}}};
}

}  // namespace

Presenter::Presenter(Config& config, ChampionshipReader& reader)
    : model(config, reader),
      view(new View(*this)),
      report([this](const std::string& dbs_path, const std::string& report_path,
                    const Choices& chosen) {
          return model.referee_tokens.report(dbs_path, report_path, chosen);
      }),
      open_document(
          [](const std::string& path) { return wxLaunchDefaultApplication(wx_text(path)); }) {
    model.referee_tokens.skip_bad_rows = [this](const LeftOut& bad_rows) {
        return view->msg.question(skip_question(bad_rows));
    };
    interactor_.install(*this, *view);
    view->view_plus.start();
    // start() has loaded the stored variables by now; before it, get_var would find none of them.
    view->restore_values([this](const std::string& name) { return view->view_plus.get_var(name); });
}

Presenter::~Presenter() = default;

// Cancelling either file dialog ends the command before `report` runs, but the choices are
// remembered by then.
void Presenter::generate() {
    const Choices values = view->get_values();
    remember_choices();
    set_path();
    const std::optional<std::string> dbs_path =
        view->msg.choose_file_to_read(championship_file_types(), config().app_path_folder);
    if (!dbs_path) {
        return;
    }
    const std::optional<ChosenFile> output = view->msg.save_file("", "pdf", tr("referee_tokens"));
    if (!output) {
        return;
    }
    GenerationSummary written;
    try {
        // Its scope is the try block, so the normal cursor is back before any message box opens,
        // after a failure too.
        const wxBusyCursor busy;
        written = report(*dbs_path, output->path, values);
    } catch (const std::exception& failure) {
        // GenerationError carries a message written for the user; anything else still ends
        // only this command, never the program.
        end_with_failure(failure.what());
        return;
    } catch (...) {
        end_with_failure(tr("the generation ended with an unknown failure"));
        return;
    }
    const std::string left_out = left_out_text(written);
    // The document is opened only when the user accepts the offer, and the warning follows only
    // when that opening fails.
    if (view->msg.success(written_text(written) + (left_out.empty() ? "" : "\n" + left_out),
                          tr("Open the PDF")) &&
        !open_document(output->path)) {
        view->msg.warning(format_translated(
            "The PDF \"{}\" is written, but no program to show it could be started.",
            output->path));
    }
}

void Presenter::remember_choices() {
    for (const auto& [name, value] : view->remembered_values()) {
        // Stored as decimal text, the form in which the view's restore_values parses it.
        view->view_plus.set_var(name, std::to_string(value));
    }
    try {
        view->view_plus.save_vars();
    } catch (const std::exception& failure) {
        // Not remembering them costs the user a few clicks next time; the generation goes on.
        std::cout << failure.what() << std::endl;
    }
}

// The console gets the message as a single line; the message box keeps its line breaks.
void Presenter::end_with_failure(const std::string& message) {
    std::string line = message;
    for (char& character : line) {
        if (character == '\n') {
            character = ' ';
        }
    }
    std::cout << line << std::endl;
    // A user who started the program from a desktop has no console to read.
    view->msg.error(message);
}

void Presenter::about() {
    view->about(config());
}

void Presenter::close() {
    // Comes first because it reads the window's controls.
    remember_choices();
    view->close();
}

void Presenter::set_path() {
    // The working folder belongs to the whole process, so relative paths used from here on start
    // at this folder.
    change_working_folder(config().app_path_folder);
    std::cout << working_folder() << std::endl;
}

}  // namespace tebrio
