// What a file pill says when its file or folder is gone.

#include "KestramondCore/kinds/FilePill.h"

#include "Platform/foundation/Paths.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

// Checks the sentence built for a path that can't be found, given the pill's stored path and
// label. A path inside /Volumes asks for the drive, and other paths are named by their last
// component.
class FilePillMessage : public platform::testing::PlatformFixture {};

TEST_F(FilePillMessage, DrivesAreAskedForAndOtherPathsNameTheirLastComponent) {
    struct Case {
        const char* path;
        const char* label;
        const char* message;
    };
    // Volumes counts only as the first component and only with a name after it. The label is used
    // for a folder inside a drive; elsewhere it is ignored. Extra slashes drop out, so
    // "//Volumes//Backup/" still gives Backup.
    for (const Case& c : {
             Case{"/Volumes/Backup/photos", "Photos", "Connect the drive for Photos"},
             Case{"/Volumes/Backup", "", "Connect Backup"},
             Case{"//Volumes//Backup/", "", "Connect Backup"},
             Case{"/Volumes", "Drive", "Volumes is not there any more"},
             Case{"/Volumes/", "Drive", "Volumes is not there any more"},
             Case{"/Users/robin/Volumes/x", "X", "x is not there any more"},
             Case{"~/gone.txt", "Gone", "gone.txt is not there any more"},
             Case{"/Users/robin/Projects/", "", "Projects is not there any more"},
             Case{"notes.md", "", "notes.md is not there any more"},
             Case{"/", "", "/ is not there any more"},
         }) {
        EXPECT_EQ(FilePill::missingMessage(c.path, c.label, platform::Paths::homeOf), c.message) << c.path;
    }
}

}  // namespace
}  // namespace kestramond
