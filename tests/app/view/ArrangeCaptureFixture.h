/*
 * Poses a ring for a test by writing model fields directly, then lets the test run the aim pass
 * and the motion by hand. SetUp starts from a saved style and a fresh motion, and the setters
 * write rows, petals, previews and folders into the model that the controller made. The motion,
 * the slot table and the config are reached through shared or static access, so a test changes
 * state that outlives it; TearDown puts the motion and the slot values back.
 */
#pragma once

// Shared by the arrange capture tests: a controller with its model and a panel, eight pills in
// arrange mode, a clean arrange motion and controller tables, and setters for alternates,
// previews and folders.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/ArrangeAimPass.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/arrange/ArrangeAims.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "ModelFixture.h"
#include "Platform/appkit/Window.h"

namespace kestramond::testing {

class ArrangeCaptureFixture : public ModelFixture {
protected:
    using Uuid = platform::Uuid;
    using Point = platform::Point;
    using SatSeat = KestramondModel::SatSeat;

    void SetUp() override {
        ModelFixture::SetUp();
        // Loaded before setStyle, which copies the current config, changes one field and saves the
        // whole.
        ConfigManager::shared().load();
        setStyle("drill");
        // A new object also drops a reset hook that an earlier test may have left on the shared
        // motion.
        ArrangeMotion::shared() = ArrangeMotion();
        model = &controller.ensureModel();
        controller.stateForTesting().panel = std::make_shared<RadialMenuPanel>(400);
        controller.panel()->setFrame(platform::Rect(100, 100, 400, 400), false);
        std::vector<SliceConfig> rows;
        for (int i = 0; i < 8; ++i) rows.push_back(pill("p" + std::to_string(i)));
        model->slices = rows;
        model->editArrangeMode = true;
    }
    void TearDown() override {
        // Stopped first, so no later frame of this controller runs on the motion and slot table
        // being put back below.
        controller.ringClock().stopFrameClock();
        ArrangeMotion::shared() = ArrangeMotion();
        RingMetrics::fixedSlotTable.reset();
        RingMetrics::fixedSlotSpacingN = 8;
        ModelFixture::TearDown();
    }

    static void setStyle(const std::string& style) {
        RadialConfig config = ConfigManager::shared().config();
        config.submenuStyle = style;
        ConfigManager::shared().save(config);
    }
    // Index i sits in slot i of eight, 45 degrees apart from the top: row 3 rests at 3 * 45 - 90 =
    // 45 degrees.
    static void fixedEight() {
        RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    }

    // The index is unchecked, and the reference points into the current list, so fetch it again
    // after a setter that replaces that list.
    const SliceConfig& row(int i) const { return model->slices()[static_cast<std::size_t>(i)]; }
    const SliceConfig& petal(int i) const {
        return model->satelliteSlices()[static_cast<std::size_t>(i)];
    }
    // Gives root row `i` (or petal `i`) an alternate, parked at `slot` when set; its id.
    Uuid giveAlt(int i, std::optional<int> slot = std::nullopt) {
        std::vector<SliceConfig> rows = model->slices();
        const SliceConfig alt = pill("alt" + std::to_string(i), slot);
        // The row gets a copy of the alternate with the same id, so the id returned below finds it
        // in the model.
        rows[static_cast<std::size_t>(i)].altActionBox = std::vector<SliceConfig>{alt};
        model->slices = rows;
        return alt.id;
    }
    Uuid givePetalAlt(int i, std::optional<int> slot = std::nullopt) {
        std::vector<SliceConfig> rows = model->satelliteSlices();
        const SliceConfig alt = pill("salt" + std::to_string(i), slot);
        rows[static_cast<std::size_t>(i)].altActionBox = std::vector<SliceConfig>{alt};
        model->satelliteSlices = rows;
        return alt.id;
    }
    void makeFaceless(int i) {
        std::vector<SliceConfig> rows = model->slices();
        rows[static_cast<std::size_t>(i)].label.clear();
        model->slices = rows;
    }
    // Folder `parent` open on `petals` pills.
    void openFolder(int parent, int petals) {
        std::vector<SliceConfig> list;
        for (int i = 0; i < petals; ++i) list.push_back(pill("s" + std::to_string(i)));
        // The parent is an index into the root rows; zero petals still leaves the folder open, on
        // an empty list.
        model->satelliteParent = parent;
        model->satelliteSlices = list;
    }
    void preview(std::unordered_map<Uuid, SatSeat> seats) { model->arrangePreview = seats; }
    void startShift(std::unordered_map<Uuid, int> seats) { model->satStartShiftOrds = seats; }

    double orbit() const { return KestramondContent::liveOrbit(*model); }
    double pillSize() const { return model->appearance().pillSize; }
    // Degrees run from the positive x axis toward positive y, so toward(90, 10) is (0, 10) up to
    // rounding.
    static Point toward(double deg, double length) {
        const double rad = deg * std::numbers::pi / 180;
        return {std::cos(rad) * length, std::sin(rad) * length};
    }
    static ::testing::AssertionResult near(Point a, Point b, double eps = 1e-9) {
        // Each axis is held to eps on its own, and a NaN coordinate fails because its comparison
        // is false.
        if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
    }

    // One aim pass, as the frame clock runs it, then one step.
    bool aimAndStep(double dt) {
        ArrangeAimPass::run(*model);
        return ArrangeMotion::shared().step(dt);
    }

    RadialMenuController controller;
    // Borrowed from the controller above, and set only once SetUp has run.
    KestramondModel* model = nullptr;
};

}  // namespace kestramond::testing
