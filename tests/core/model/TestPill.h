#pragma once

// A small pill type for the model tests. It answers the pill protocols the way the
// configuration's pill record does: children read as an empty list when absent, the alternative
// lives in a box whose first element is read, and a pill without label, icon, action kind or
// children is faceless.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KestramondCore/model/PillProtocols.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond::testing {

// A readable, stable id per name, so expectations can name pills instead of UUIDs.
inline platform::Uuid uid(std::string_view name) {
    static const platform::Uuid ns =
        platform::Uuid::fromString("6F1B0C2E-8D4A-4F31-9E57-0A2B3C4D5E6F");
    return platform::Uuid::nameBased(ns, name);
}

struct TestPill {
    platform::Uuid id;
    std::string label;
    std::string icon;
    std::optional<std::string> actionType;
    std::optional<std::string> bundleId;
    std::optional<std::string> script;
    std::optional<std::string> tint;
    std::optional<std::string> glyphColor;
    bool hideLabel = false;
    bool useFavicon = false;
    std::optional<int> slot;
    bool unlinked = false;
    std::optional<std::vector<TestPill>> children;
    std::optional<std::vector<TestPill>> altBox;

    bool operator==(const TestPill&) const = default;

    // ---- builders ----
    TestPill withSlot(std::optional<int> s) const {
        TestPill p = *this;
        p.slot = s;
        return p;
    }
    TestPill withAlt(const TestPill& alt) const {
        TestPill p = *this;
        p.altBox = std::vector<TestPill>{alt};
        return p;
    }
    TestPill withChildren(std::vector<TestPill> kids) const {
        TestPill p = *this;
        p.children = std::move(kids);
        return p;
    }

    // ---- PillTree ----
    std::vector<TestPill> subPills() const { return children.value_or(std::vector<TestPill>{}); }
    void setSubPills(std::vector<TestPill> list) {
        if (list.empty() && !children) return;
        children = std::move(list);
    }
    std::optional<TestPill> altPill() const {
        if (!altBox || altBox->empty()) return std::nullopt;
        return altBox->front();
    }
    void setAltPill(std::optional<TestPill> alt) {
        if (alt)
            altBox = std::vector<TestPill>{std::move(*alt)};
        else
            altBox.reset();
    }

    // ---- DualListItem ----
    std::optional<TestPill> altItem() const { return altPill(); }
    void setAltItem(std::optional<TestPill> alt) { setAltPill(std::move(alt)); }
    bool isFaceless() const {
        return label.empty() && icon.empty() && !actionType && (!children || children->empty());
    }
    static TestPill blankHost() {
        TestPill p;
        p.id = platform::Uuid::random();
        return p;
    }

    // ---- LaneFace ----
    std::string faceIcon() const { return icon; }
    void setFaceIcon(std::string v) { icon = std::move(v); }
    bool faceHideLabel() const { return hideLabel; }
    void setFaceHideLabel(bool v) { hideLabel = v; }
    std::optional<std::string> faceTint() const { return tint; }
    void setFaceTint(std::optional<std::string> v) { tint = std::move(v); }
    std::optional<std::string> faceGlyphColor() const { return glyphColor; }
    void setFaceGlyphColor(std::optional<std::string> v) { glyphColor = std::move(v); }
    std::optional<std::string> faceActionType() const { return actionType; }
    std::optional<std::string> faceBundleId() const { return bundleId; }
    std::optional<std::string> faceScript() const { return script; }
    bool faceUseFavicon() const { return useFavicon; }
    std::optional<TestPill> faceAlt() const { return altPill(); }
    void setFaceAlt(std::optional<TestPill> alt) { setAltPill(std::move(alt)); }
    std::optional<std::vector<TestPill>> faceChildren() const { return children; }
    void setFaceChildren(std::optional<std::vector<TestPill>> v) { children = std::move(v); }

    // ---- JSON: "label" is required, the rest optional ----
    static TestPill fromJSON(const platform::JsonReader& r) {
        TestPill p;
        auto id = r.optional<platform::Uuid>("id");
        p.id = id ? *id : platform::Uuid::random();
        p.label = r.required<std::string>("label");
        p.icon = r.value<std::string>("icon", {});
        p.actionType = r.optional<std::string>("actionType");
        p.slot = r.optional<int>("slot");
        p.children = r.optional<std::vector<TestPill>>("children");
        p.altBox = r.optional<std::vector<TestPill>>("altAction");
        return p;
    }
    platform::Json toJSON() const {
        platform::Json o = platform::Json::object();
        o["id"] = id.toString();
        o["label"] = label;
        o["icon"] = icon;
        if (actionType) o["actionType"] = *actionType;
        if (slot) o["slot"] = *slot;
        if (children) o["children"] = platform::toJson(*children);
        if (altBox) o["altAction"] = platform::toJson(*altBox);
        return o;
    }
};

static_assert(PillTree<TestPill> && DualListItem<TestPill> && LaneFace<TestPill>);

// A pill with a stable id named after its label.
inline TestPill pill(std::string_view label) {
    TestPill p;
    p.id = uid(label);
    p.label = std::string(label);
    return p;
}

// The ids of a list of pills, top level only.
inline std::vector<platform::Uuid> idsOf(const std::vector<TestPill>& pills) {
    std::vector<platform::Uuid> out;
    for (const auto& p : pills) out.push_back(p.id);
    return out;
}

// The labels of a list of pills, top level only.
inline std::vector<std::string> labelsOf(const std::vector<TestPill>& pills) {
    std::vector<std::string> out;
    for (const auto& p : pills) out.push_back(p.label);
    return out;
}

// A mint that hands out the given ids in order, and counts its calls.
struct ScriptedMint {
    std::vector<platform::Uuid> ids;
    std::shared_ptr<std::size_t> calls = std::make_shared<std::size_t>(0);

    platform::Uuid operator()() const {
        std::size_t i = (*calls)++;
        if (i < ids.size()) return ids[i];
        ADD_FAILURE() << "the mint was asked more often than scripted";
        return platform::Uuid::random();
    }
};

}  // namespace kestramond::testing
