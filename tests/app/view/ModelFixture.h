#pragma once

// Shared by the view model tests: a fresh stand-in record, pill makers and a counter of the
// changes a tracking scope hears.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/Observation.h"
#include "tests/app/config/TestPills.h"

namespace kestramond::testing {

class ModelFixture : public platform::testing::PlatformFixture, protected TestPills {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        StandInCalls::clear();
    }

    // How many times a change reaches a tracking scope that ran `read`, across `write`.
    static int changesHeard(const std::function<void()>& read, const std::function<void()>& write) {
        // Shared: a scope that heard nothing stays subscribed after this returns.
        auto heard = std::make_shared<int>(0);
        platform::ui::withObservationTracking(read, [heard] { ++*heard; });
        write();
        return *heard;
    }
};

}  // namespace kestramond::testing
