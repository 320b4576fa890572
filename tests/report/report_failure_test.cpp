/*
 * Checks how building a report fails and what it leaves on disk. The FontFolder tests spoil the
 * font in a program folder of their own, so that the constructor of ReportBaseRefereeTokens
 * throws; the OutputPath tests use the built program folder's font and fail later, when the file
 * is written. message_of turns the expected GenerationError into text, which must name the path at
 * fault. The last test drives pdf::Document directly and therefore catches pdf::Error itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "pdf/document.h"
#include "pdf/error.h"
#include "report_fixture.h"
#include "specific_classes/config.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/report_base_referee_tokens/report_base_referee_tokens.h"
#include "support/file_contents.h"

namespace tebrio {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;
using testing::TempFolder;

// Any other exception passes through to GoogleTest. ADD_FAILURE does not stop the test, so the
// caller goes on with an empty message.
std::string message_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const GenerationError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no GenerationError";
    return {};
}

// Lists the direct entries only, not what lies inside subfolders. A set makes two listings
// comparable, as directory_iterator gives no fixed order.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A program folder of its own, so that the font can come and go.
class FontFolder : public ::testing::Test {
  protected:
    // Must stay the first member: config and font are initialised from its path, in order of
    // declaration.
    TempFolder program;
    Config config{program.path().string()};
    fs::path font = testing::font_in(program.path().string());
    std::string font_text = font.string();

    void put_font_back() {
        fs::create_directories(font.parent_path());
        fs::copy_file(testing::font_in(testing::program_dir()), font,
                      fs::copy_options::overwrite_existing);
    }
};

TEST_F(FontFolder, AMissingFontFailsTheConstructionUntilItIsBack) {
    const std::string message =
        message_of([&] { ReportBaseRefereeTokens(config, program.file("out.pdf")); });
    EXPECT_NE(message.find(font_text), std::string::npos) << message;

    put_font_back();
    // Uses the same config as the failed attempt, so that failure must not stick to it.
    ReportBaseRefereeTokens report(config, program.file("out.pdf"));
    report.insert_table({{"back"}}, {"100%"});
    report.build_file();
    EXPECT_TRUE(fs::exists(program.file("out.pdf")));

    // The file is read at every construction: gone again, the next one fails again.
    fs::remove(font);
    EXPECT_THROW(ReportBaseRefereeTokens(config, program.file("again.pdf")), GenerationError);
}

TEST_F(FontFolder, AFileThatIsNoTrueTypeFontFailsTheConstruction) {
    // An empty file and one of plain text: both exist and can be read, so the message must speak
    // of TrueType as well as name the path.
    for (const std::string& bytes : {std::string(), std::string("not a font, just text\n")}) {
        fs::create_directories(font.parent_path());
        write_file(font, bytes);
        const std::string message =
            message_of([&] { ReportBaseRefereeTokens(config, program.file("out.pdf")); });
        EXPECT_NE(message.find(font_text), std::string::npos) << message;
        EXPECT_NE(message.find("TrueType"), std::string::npos) << message;
    }
    // The file left by the loop has to go first, or no folder could be made under its name.
    fs::remove(font);
    fs::create_directories(font);  // a folder where the file should be
    const std::string message =
        message_of([&] { ReportBaseRefereeTokens(config, program.file("out.pdf")); });
    EXPECT_NE(message.find(font_text), std::string::npos) << message;
}

class OutputPath : public ::testing::Test {
  protected:
    Config config{testing::program_dir()};
    TempFolder folder;

    // Expects build_file to fail with both the target and the reason in its message, and the
    // folder to hold the same names as before. Construction and insert_table stay outside
    // message_of, so an error from them is not taken for the expected one.
    void expect_failure(const std::string& target, const std::string& reason) {
        SCOPED_TRACE(target);
        const std::set<std::string> before = names_in(folder.path());
        ReportBaseRefereeTokens report(config, target);
        report.insert_table({{"x"}}, {"100%"});
        const std::string message = message_of([&] { report.build_file(); });
        EXPECT_NE(message.find(target), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
        EXPECT_EQ(names_in(folder.path()), before);
    }
};

TEST_F(OutputPath, AnUnwritablePlaceFailsWithTheFileNamed) {
    write_file(folder.file("plain"), "a file\n");
    fs::create_directory(folder.file("a folder"));
    expect_failure(folder.file("missing/out.pdf"), "does not exist");
    expect_failure(folder.file("plain/out.pdf"), "is not a folder");
    expect_failure(folder.file("a folder"), "is a folder");
    // names_in does not look into subfolders, so this one is checked separately.
    EXPECT_TRUE(fs::is_empty(folder.file("a folder")));
    EXPECT_EQ(read_file(folder.file("plain")), "a file\n");
}

TEST_F(OutputPath, AFolderWithoutWritePermissionFails) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "running as root: permissions do not stop writes";
    }
    fs::create_directory(folder.file("locked"));
    // Reading and entering stay allowed, so only the missing write permission can stop the report.
    fs::permissions(folder.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    // Without its first letter the word matches in either case, "Permission" or "permission".
    expect_failure(folder.file("locked/out.pdf"), "ermission");
}

TEST_F(OutputPath, AnEarlierFileIsReplacedOnlyByACompleteOne) {
    const std::string target = folder.file("out.pdf");
    write_file(target, "earlier\n");
    {
        ReportBaseRefereeTokens report(config, target);
        report.insert_table({{"now"}}, {"100%"});
        report.build_file();
    }
    // rfind from position 0 can match only at the very start, so this tests the prefix.
    EXPECT_EQ(read_file(target).rfind("%PDF-", 0), 0u);
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"out.pdf"});
}

// A failure halfway through writing, which the report's own decoration cannot cause: a page
// whose picture does not decode.
TEST_F(OutputPath, AFailureWhileWritingLeavesTheEarlierFileAsItWas) {
    const std::string target = folder.file("out.pdf");
    write_file(target, "earlier\n");
    pdf::Document document({200, 200, 10, 10, 10, 10});
    document.register_face("Open Sans Regular", testing::font_in(testing::program_dir()).string());
    for (int i = 0; i < 3; ++i) {
        document.add_table(pdf::Table{{{"text"}}, {"100%"}, std::nullopt, nullptr});
        document.add_page_break();
    }
    // Starts with the eight bytes of the PNG signature, so a look at the signature alone would
    // accept it; what follows is no PNG chunk.
    const auto broken = std::make_shared<const std::string>("\x89PNG\r\n\x1a\n broken");
    try {
        document.write(target,
                       [&](pdf::PageCanvas& canvas) { canvas.draw_png(broken, 0, 0, 10, 10); });
        ADD_FAILURE() << "no error";
    } catch (const pdf::Error& error) {
        EXPECT_NE(std::string(error.what()).find(target), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("PNG"), std::string::npos) << error.what();
    }
    EXPECT_EQ(read_file(target), "earlier\n");
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"out.pdf"});
}

}  // namespace
}  // namespace tebrio
