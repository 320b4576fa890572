// The About button shows the toolkit's standard about box. On GTK that is the native about
// dialog, opened without a modal loop, so the test reads its fields from GTK itself. The
// build has no GTK headers: the few GTK calls are looked up in the running process, which
// has GTK loaded through the toolkit.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "classes/wxp/wx_text.h"
#include "gui/started_window.h"

namespace tebrio::test {
namespace {

struct GListItem {  // GLib's GList
    void* data;
    GListItem* next;
    GListItem* prev;
};

template <typename Function>
Function* gtk(const char* name) {
    void* const symbol = dlsym(RTLD_DEFAULT, name);
    if (symbol == nullptr) {
        ADD_FAILURE() << name << " is not loaded";
    }
    return reinterpret_cast<Function*>(symbol);
}

using Text = const char*(void*);

std::string field(const char* getter, void* dialog) {
    const char* const value = gtk<Text>(getter)(dialog);
    return value != nullptr ? value : "";
}

void* open_about_dialog() {
    const auto type = gtk<unsigned long()>("gtk_about_dialog_get_type")();
    const auto is_a = gtk<int(void*, unsigned long)>("g_type_check_instance_is_a");
    const auto visible = gtk<int(void*)>("gtk_widget_get_visible");
    GListItem* const windows = gtk<GListItem*()>("gtk_window_list_toplevels")();
    void* found = nullptr;
    for (GListItem* item = windows; item != nullptr; item = item->next) {
        if (is_a(item->data, type) && visible(item->data)) {
            found = item->data;
        }
    }
    gtk<void(GListItem*)>("g_list_free")(windows);
    return found;
}

using AboutBox = StartedWindow;

TEST_F(AboutBox, AboutButtonShowsTheSettingsOverTheMainWindow) {
    View& v = view();
    const Config& config = *app().config;
    const wxAboutDialogInfo expected = v.about_info(config);
    click(v.btn_about);
    void* dialog = nullptr;
    ASSERT_TRUE(pump_until([&] { return (dialog = open_about_dialog()) != nullptr; }));

    EXPECT_EQ(field("gtk_about_dialog_get_program_name", dialog), "Tebrio");
    EXPECT_EQ(field("gtk_about_dialog_get_version", dialog), "v. 0.0.1 - 20170309");
    EXPECT_EQ(field("gtk_about_dialog_get_comments", dialog), utf8_text(expected.GetDescription()));
    // the toolkit shows "(C)" as the copyright sign
    EXPECT_EQ(field("gtk_about_dialog_get_copyright", dialog),
              utf8_text(expected.GetCopyrightToDisplay()));
    // Started from a folder without the guide: no link at all.
    EXPECT_EQ(field("gtk_about_dialog_get_website", dialog), "");
    EXPECT_EQ(field("gtk_about_dialog_get_license", dialog), utf8_text(expected.GetLicence()));
    const char* const* const authors =
        gtk<const char* const*(void*)>("gtk_about_dialog_get_authors")(dialog);
    ASSERT_NE(authors, nullptr);
    EXPECT_EQ(std::string(authors[0]), config.app_developer);
    EXPECT_EQ(authors[1], nullptr);
    EXPECT_NE(field("gtk_about_dialog_get_translator_credits", dialog).find(config.app_developer),
              std::string::npos);
    void* const logo = gtk<void*(void*)>("gtk_about_dialog_get_logo")(dialog);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(gtk<int(void*)>("gdk_pixbuf_get_width")(logo), 48);
    EXPECT_EQ(gtk<void*(void*)>("gtk_window_get_transient_for")(dialog), v.GetHandle());

    gtk<void(void*)>("gtk_widget_hide")(dialog);
}

// Installed, the guide is among the documents beside the program folder, and the about box
// links to it.
class InstalledAboutBox : public testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::canonical(temp_.path());
        std::filesystem::create_directories(root_ / "lib/tebrio");
        std::filesystem::create_directories(root_ / "share/doc/tebrio");
        std::ofstream(root_ / "share/doc/tebrio/README.md") << "# Tebrio\n";
        ASSERT_TRUE(app().start((root_ / "lib/tebrio").string()));
        ASSERT_TRUE(app().presenter && app().presenter->view);
    }
    void TearDown() override { end_started_app(); }

    TempFolder temp_;
    std::filesystem::path root_;
};

TEST_F(InstalledAboutBox, LinksToTheInstalledUserGuide) {
    click(app().presenter->view->btn_about);
    void* dialog = nullptr;
    ASSERT_TRUE(pump_until([&] { return (dialog = open_about_dialog()) != nullptr; }));
    EXPECT_EQ(field("gtk_about_dialog_get_website", dialog),
              "file://" + (root_ / "share/doc/tebrio/README.md").string());
    EXPECT_EQ(field("gtk_about_dialog_get_website_label", dialog), "User guide");
    gtk<void(void*)>("gtk_widget_hide")(dialog);
}

}  // namespace
}  // namespace tebrio::test
