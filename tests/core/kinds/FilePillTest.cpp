/*
 * Checks the path and text rules of a file link: expanding a leading tilde, wording the message
 * for a missing file, finding a folder that exists, and keeping a label in step with its path. No
 * real files are needed, because home folders come from a fake lookup and existence from a set of
 * strings. The lookup is passed to the first three rules, while the label rule works on text
 * alone.
 */
#include <gtest/gtest.h>

#include <set>

#include "KestramondCore/kinds/FilePill.h"

namespace kestramond {
namespace {

// An empty user means the current one, as in a bare ~. An unknown user gives nullopt, and
// expandTilde then hands the path back unchanged.
std::optional<std::string> filePillTestHome(std::string_view user) {
    if (user.empty()) return "/home/me";
    if (user == "robin") return "/home/robin";
    return std::nullopt;
}

TEST(FilePillTest, TildesLeadToHomeFolders) {
    const std::pair<const char*, const char*> rows[] = {
        {"~", "/home/me"},
        {"~/Documents/a.pdf", "/home/me/Documents/a.pdf"},
        {"~robin/notes.md", "/home/robin/notes.md"},
        {"~robin", "/home/robin"},
        {"~nobody/x", "~nobody/x"},
        {"/tmp/~/x", "/tmp/~/x"},
        {"", ""},
    };
    for (const auto& [path, expanded] : rows)
        EXPECT_EQ(FilePill::expandTilde(path, filePillTestHome), expanded) << path;
}

TEST(FilePillTest, MissingMessages) {
    struct Row {
        const char *path, *label, *message;
    };
    // Only an expanded path below /Volumes/, in that exact case, asks for a drive:
    // ~robin/Volumes/x becomes /home/robin/Volumes/x and gets the plain message. A label of three
    // spaces is not empty, so it is used untrimmed.
    const Row rows[] = {
        {"/Volumes/Backup/Photos/beach.jpg", "Holiday", "Connect the drive for Holiday"},
        {"/Volumes/Backup/Photos/beach.jpg", "", "Connect Backup"},
        {"/Volumes/Backup/x", "   ", "Connect the drive for    "},
        {"~/Documents/report.pdf", "Report", "report.pdf is not there any more"},
        {"~robin/Volumes/x", "X", "x is not there any more"},
        {"/Volumes", "Drive", "Volumes is not there any more"},
        {"/volumes/Backup/x", "", "x is not there any more"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FilePill::missingMessage(r.path, r.label, filePillTestHome), r.message) << r.path;
}

TEST(FilePillTest, StartFolderClimbsToAnExistingOne) {
    std::vector<std::string> tried;
    const std::set<std::string> present{"/Users/me", "/Users", "/home/me"};
    const auto exists = [&](const std::string& p) {
        tried.push_back(p);
        return present.contains(p);
    };
    EXPECT_EQ(FilePill::startFolder("/Users/me/Gone/Deeper/file.txt", exists, filePillTestHome),
              "/Users/me");
    // Probing starts at the file's own folder, climbs, and stops at the first hit, so /Users is
    // not asked for.
    EXPECT_EQ(tried,
              (std::vector<std::string>{"/Users/me/Gone/Deeper", "/Users/me/Gone", "/Users/me"}));
    for (const char* none : {"/file.txt", "/", ""})
        EXPECT_EQ(FilePill::startFolder(none, exists, filePillTestHome), std::nullopt) << none;
    // Drops the probes recorded so far, since the next check compares the whole list.
    tried.clear();
    EXPECT_EQ(FilePill::startFolder("~/Missing/x", exists, filePillTestHome), "/home/me");
    EXPECT_EQ(tried, (std::vector<std::string>{"/home/me/Missing", "/home/me"}));
}

TEST(FilePillTest, LabelsFollowThePathUnlessTheUserChoseOne) {
    struct Row {
        const char *current, *oldPath, *newPath, *label;
    };
    // A label follows the path when it is blank or, once trimmed, equals the old file name in the
    // same case. Trimming covers tab, U+00A0 and U+3000 but not a newline, so that row counts as a
    // chosen label.
    const Row rows[] = {
        {"report.pdf", "/a/report.pdf", "/b/summary.pdf", "summary.pdf"},
        {" \u00a0report.pdf\t", "/a/report.pdf", "/b/summary.pdf", "summary.pdf"},
        {"Quarterly figures", "/a/report.pdf", "/b/summary.pdf", "Quarterly figures"},
        {"", "/a/report.pdf", "/b/summary.pdf", "summary.pdf"},
        {" \u3000 ", "/a/report.pdf", "/b/summary.pdf", "summary.pdf"},
        {" Mine ", "", "/b/summary.pdf", " Mine "},
        {"Report.pdf", "/a/report.pdf", "/b/summary.pdf", "Report.pdf"},
        {"report.pdf\n", "/a/report.pdf", "/b/summary.pdf", "report.pdf\n"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FilePill::label(r.current, r.oldPath, r.newPath), r.label) << r.current;
}

}  // namespace
}  // namespace kestramond
