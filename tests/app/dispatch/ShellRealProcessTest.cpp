// A shell pill really runs its script, as in the run build: the tool router sends /bin/zsh to the
// machine and the macOS tools to the simulated desktop.

#include <fstream>

#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/session/PillDispatch.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/sim/ToolRouter.h"
#include "tests/app/dispatch/DispatchFixture.h"

namespace kestramond::testing {
namespace {

class ShellRealProcess : public DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        router_ = std::make_unique<platform::sim::ToolRouter>(processes(),
                                                              platform::SpawnProcess::shared());
        platform::Process::install(router_.get());
    }
    void TearDown() override {
        platform::Process::install(&processes());
        DispatchFixture::TearDown();
    }

private:
    std::unique_ptr<platform::sim::ToolRouter> router_;
};

TEST_F(ShellRealProcess, ScriptCreatesAFileAndTheOpenToolStaysSimulated) {
    ASSERT_TRUE(std::filesystem::exists("/bin/zsh")) << "scripts/setup installs zsh";
    auto made = home() / "made-by-pill.txt";
    SliceConfig shell =
        pill("Make", "shell", "  print -r -- \"$ZSH_NAME ran\" > \"$HOME/made-by-pill.txt\"\n");
    PillDispatch::executeSlice(shell);
    PillDispatch::revealInFinder(made, false);

    ASSERT_TRUE(waitUntil(
        [&] {
            std::ifstream in(made);
            std::string text;
            std::getline(in, text);
            return text == "zsh ran";
        },
        30));
    EXPECT_TRUE(waitUntil([] { return platform::SpawnProcess::unreapedChildren() == 0; }, 30));
    // Only the open tool reached the journal; the shell was not simulated.
    EXPECT_EQ(journal().effects<platform::sim::ProcessRan>(),
              (std::vector<platform::sim::ProcessRan>{{"/usr/bin/open", {"-R", made.string()}}}));
}

}  // namespace
}  // namespace kestramond::testing
