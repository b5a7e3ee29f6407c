#pragma once

// Saved layout cards: named snapshots of one ring layer's pills, kept in `menu-layouts.json` in
// the configuration folder so an arrangement can be put back later. Each card belongs to one
// layer through its scope; cards saved before menus had layers carry a menu-level scope until
// the store rewrites it to name a layer. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Date.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

struct MenuLayout {
    platform::Uuid id;
    std::string name;
    std::string scope;  // "<menu>#<LAYER UUID>", or an older menu-level scope
    platform::Date savedAt;
    std::vector<SliceConfig> slices;  // the layer's root pills in seat order, blank seats included

    bool operator==(const MenuLayout&) const = default;

    // The pills that are not blank seats; children are not counted.
    int pillCount() const;

    // Every key is required; `savedAt` is seconds since 2001-01-01 00:00:00 UTC.
    static MenuLayout fromJSON(const platform::JsonReader& reader);
    platform::Json toJSON() const;
};

// Announces a change of an observable store before it happens.
class WillChange {
public:
    using Token = std::uint64_t;
    Token add(std::function<void()> observer);
    void remove(Token token);
    void send() const;

private:
    std::map<Token, std::function<void()>> observers_;
    Token next_ = 1;
};

// A change counter for views that only need to know that a store changed: one increment per
// announced change, and no refresh of its own.
class PublishCount {
public:
    explicit PublishCount(WillChange& source);
    // Over an observable object: one increment per announced change of any published field.
    explicit PublishCount(platform::ui::ObservableObject& source);
    ~PublishCount();
    PublishCount(const PublishCount&) = delete;
    PublishCount& operator=(const PublishCount&) = delete;

    int value() const { return value_; }

private:
    WillChange* source_ = nullptr;
    WillChange::Token tap_ = 0;
    platform::ui::Cancellation subscription_;
    int value_ = 0;
};

class PillLayouts {
public:
    static constexpr std::string_view kFileName = "menu-layouts.json";

    // First use loads the file.
    static PillLayouts& shared();

    const std::vector<MenuLayout>& all() const { return all_; }
    // The cards of exactly this scope, newest first; equal dates keep their file order.
    std::vector<MenuLayout> layouts(const std::string& scope) const;
    std::optional<MenuLayout> layout(const platform::Uuid& id) const;
    // Appends a card with a fresh id and the current date, and writes the file.
    MenuLayout save(const std::string& name, const std::string& scope,
                    std::vector<SliceConfig> slices);
    // Rewrites menu-level scopes to layer scopes once the menus are in layers, after backing up
    // `original` (the file's bytes as read; none when absent).
    void adoptLayerScopes(const std::optional<std::string>& original);

    WillChange& willChange() { return willChange_; }
    PublishCount& publishCount();

private:
    PillLayouts() = default;
    friend struct PillLayoutsReset;

    void setAll(std::vector<MenuLayout> cards);
    void persist();
    bool backUpUnreadable();

    std::vector<MenuLayout> all_;
    WillChange willChange_;
    std::unique_ptr<PublishCount> publishCount_;
    // The file was there but could not be read or decoded: it is kept aside before the first
    // write replaces it.
    bool unreadable_ = false;
};

}  // namespace kestramond
