#pragma once

// The core never sees the configuration's pill record. Its generic code takes the pill type as a
// template parameter constrained by one of these concepts, each a view of a pill for one family
// of algorithms, and touches a pill only through what the concept names.
//
// Stored fields that the record keeps under the same name (`id`, `slot`, `unlinked`) are required
// as data members, so the core can also reach them through member pointers. Everything the record
// computes (children without an absent list, the alternative box, the face) is a getter plus a
// `set...` writer. Every requirement is a plain read or write of the pill's own value.

#include <concepts>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Uuid.h"

namespace kestramond {

// A pill as a tree: its id, its children and its alternative (walking and re-minting ids).
//   id                  platform::Uuid data member, read and write
//   subPills()          the children in order; an empty list when the pill has none
//   setSubPills(list)   writing an empty list to a pill without children leaves it without
//   altPill()           the alternative, if any
//   setAltPill(opt)     nothing removes the alternative
template <class P>
concept PillTree = std::copyable<P> &&
    requires(P& p, const P& cp, std::vector<P> list, std::optional<P> alt) {
    { p.id } -> std::same_as<platform::Uuid&>;
    { cp.subPills() } -> std::convertible_to<std::vector<P>>;
    p.setSubPills(std::move(list));
    { cp.altPill() } -> std::convertible_to<std::optional<P>>;
    p.setAltPill(std::move(alt));
};

// A pill as an item of a layer's seat list (seat compaction, archiving, the arrange engine).
//   id                  platform::Uuid data member, read
//   slot                std::optional<int> data member: the seat, absent when it has none
//   unlinked            bool data member: the seat-list link flag the arrange engine keeps
//   altItem()           the alternative, if any; setAltItem(opt) writes it
//   isFaceless()        an empty placeholder: a seat that holds no content of its own
//   P::blankHost()      a new faceless pill with a fresh id
template <class P>
concept DualListItem = std::copyable<P> && requires(P& p, const P& cp, std::optional<P> alt) {
    { cp.id } -> std::convertible_to<platform::Uuid>;
    { p.slot } -> std::same_as<std::optional<int>&>;
    { p.unlinked } -> std::same_as<bool&>;
    { cp.altItem() } -> std::convertible_to<std::optional<P>>;
    p.setAltItem(std::move(alt));
    { cp.isFaceless() } -> std::convertible_to<bool>;
    { P::blankHost() } -> std::same_as<P>;
};

// A pill's face (the lane identity rules that give a lane's pills a common look).
//   faceChildren() is the optional it is: absent when the pill has no children.
template <class P>
concept LaneFace = std::copyable<P> &&
    requires(P& p, const P& cp, std::string text, std::optional<std::string> optText, bool flag,
             std::optional<P> alt, std::optional<std::vector<P>> children) {
    { cp.faceIcon() } -> std::convertible_to<std::string>;
    p.setFaceIcon(std::move(text));
    { cp.faceHideLabel() } -> std::convertible_to<bool>;
    p.setFaceHideLabel(flag);
    { cp.faceTint() } -> std::convertible_to<std::optional<std::string>>;
    p.setFaceTint(optText);
    { cp.faceGlyphColor() } -> std::convertible_to<std::optional<std::string>>;
    p.setFaceGlyphColor(optText);
    { cp.faceActionType() } -> std::convertible_to<std::optional<std::string>>;
    { cp.faceBundleId() } -> std::convertible_to<std::optional<std::string>>;
    { cp.faceScript() } -> std::convertible_to<std::optional<std::string>>;
    { cp.faceUseFavicon() } -> std::convertible_to<bool>;
    { cp.faceAlt() } -> std::convertible_to<std::optional<P>>;
    p.setFaceAlt(std::move(alt));
    { cp.faceChildren() } -> std::convertible_to<std::optional<std::vector<P>>>;
    p.setFaceChildren(std::move(children));
};

}  // namespace kestramond
