// Which piece specs a placement evaluates: new, flagged, postponed or describe-all pieces, each
// evaluated under its own observation tracking so a later change of anything it read flags
// exactly that piece. Pieces that cannot be seen wait until they can. Developer builds also
// check now and then that no shown picture went stale without its tracking noticing.

#include <cstdint>
#include <memory>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/layers/BandScope.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

void RingLayerView::describe(const std::vector<RingSprite>& sprites, const PendingFlags& flags,
                             Described& described) {
    described.specs.clear();
    // The memo is off while spec closures run: every read goes to the model and its tracking.
    std::optional<BandScope::ModelSwap> swap;
    for (const RingSprite& sprite : sprites) {
        for (const RingSprite::Piece& piece : sprite.pieces) {
            if (piece.vector || !piece.spec) continue;
            const std::string& c = pieceKey(sprite.id, piece.key);
            auto state = pieceShown.find(c);
            const bool rendered = state != pieceShown.end() && state->second.spec.has_value();
            if (!flags.describe && !flags.flagged.count(c) && !deferredUnseen.count(c) && rendered)
                continue;
            const bool visible = sprite.opacity * piece.opacity > 0.001;
            if (!visible && rendered) {
                deferredUnseen.insert(c);
                continue;
            }
            deferredUnseen.erase(c);
            if (described.count(c)) continue;
            if (!swap) swap.emplace();
            const SpriteSpec::Refill refill(state != pieceShown.end() ? &state->second.spare
                                                                      : nullptr);
            if (armedPieces.count(c)) {
                described.specs.emplace_back(&c, piece.spec());
                continue;
            }
            armedPieces.insert(c);
            std::optional<SpriteSpec> spec;
            // Two numbers name the piece, so the handler and the block it posts are held inside
            // their std::function: arming and firing allocate nothing.
            const PieceWatch watch{serial_, watchIndex(c)};
            platform::ui::withObservationTracking(
                [&] { spec.emplace(piece.spec()); },
                [watch] { platform::MainQueue::async([watch] { pieceChanged(watch); }); });
            described.specs.emplace_back(&c, std::move(*spec));
        }
    }
}

std::uint32_t RingLayerView::watchIndex(const std::string& key) {
    if (auto at = watchIndices_.find(key); at != watchIndices_.end()) return at->second;
    const auto index = static_cast<std::uint32_t>(watchKeys_.size());
    watchKeys_.push_back(key);
    watchIndices_.emplace(key, index);
    return index;
}

void RingLayerView::pieceChanged(PieceWatch watch) {
    for (RingLayerView* band : live()) {
        if (band->serial_ != watch.band) continue;
        const std::string& c = band->watchKeys_[watch.key];
        band->armedPieces.erase(c);
        band->dirtyPieces.insert(c);
        return;
    }
}

void RingLayerView::checkStaleSpecs(const std::vector<RingSprite>& sprites,
                                    const Described& described) {
    BandScope::ModelSwap swap;
    std::unordered_map<std::string, SpriteSpec> suspects;
    for (const RingSprite& sprite : sprites) {
        for (const RingSprite::Piece& piece : sprite.pieces) {
            if (!piece.spec) continue;
            const std::string& c = pieceKey(sprite.id, piece.key);
            if (described.count(c) || specStaleLogged.count(c) || dirtyPieces.count(c) ||
                deferredUnseen.count(c))
                continue;
            auto state = pieceShown.find(c);
            if (state == pieceShown.end() || !state->second.spec) continue;
            const SpriteSpec& shownSpec = *state->second.spec;
            const SpriteSpec fresh = piece.spec();
            if (fresh == shownSpec) continue;
            auto earlier = specSuspects.find(c);
            if (earlier != specSuspects.end() && earlier->second == shownSpec) {
                specStaleLogged.insert(c);
                DebugLog::write([&] {
                    std::string diff = specFieldChanges(shownSpec.mirror(), fresh.mirror());
                    if (diff.size() > 200) {
                        std::size_t cut = 200;  // whole UTF-8 characters only
                        while (cut > 0 && (static_cast<unsigned char>(diff[cut]) & 0xC0) == 0x80)
                            --cut;
                        diff.resize(cut);
                    }
                    return "[SPEC-STALE] " + slot.description() + " " + c +
                           ": its picture's inputs changed and its watch did not fire (" + diff +
                           ") — a value captured outside the spec closure, or a read the watch "
                           "cannot see?";
                });
            } else {
                suspects.emplace(c, shownSpec);
            }
        }
    }
    specSuspects = std::move(suspects);
}

}  // namespace kestramond
