#pragma once

#include <functional>
#include <unordered_set>
#include <vector>

#include "KestramondCore/model/PillProtocols.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

// Walks pill trees in one order: the pill, then each child with its whole subtree, then the
// alternative with its subtree. Every pill of a tree is visited once, parents before children.
struct PillIDs {
    // Every id of the tree in walk order; repeats stay repeated.
    template <PillTree Pill>
    static std::vector<platform::Uuid> all(const Pill& pill) {
        std::vector<platform::Uuid> out;
        collect(pill, out);
        return out;
    }

    // Gives a fresh id to every visited pill whose id is already in `taken` (a second occurrence
    // inside the list too), and leaves every visited id in `taken`. Answers how many it replaced.
    template <PillTree Pill>
    static int remint(std::vector<Pill>& pills, std::unordered_set<platform::Uuid>& taken,
                      const std::function<platform::Uuid()>& mint = platform::Uuid::random) {
        int replaced = 0;
        for (auto& p : pills) visit(p, taken, mint, replaced);
        return replaced;
    }

private:
    template <PillTree Pill>
    static void collect(const Pill& pill, std::vector<platform::Uuid>& out) {
        out.push_back(pill.id);
        for (const auto& child : pill.subPills()) collect(child, out);
        if (auto alt = pill.altPill()) collect(*alt, out);
    }

    template <PillTree Pill>
    static void visit(Pill& pill, std::unordered_set<platform::Uuid>& taken,
                      const std::function<platform::Uuid()>& mint, int& replaced) {
        if (taken.count(pill.id)) {
            platform::Uuid fresh = mint();
            while (taken.count(fresh)) fresh = mint();
            pill.id = fresh;
            ++replaced;
        }
        taken.insert(pill.id);
        std::vector<Pill> children = pill.subPills();
        for (auto& child : children) visit(child, taken, mint, replaced);
        pill.setSubPills(std::move(children));
        if (auto alt = pill.altPill()) {
            visit(*alt, taken, mint, replaced);
            pill.setAltPill(std::move(alt));
        }
    }
};

}  // namespace kestramond
