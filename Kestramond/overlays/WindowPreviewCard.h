#pragma once

// The card that grows out of a window petal (or a window or file pill of a folder strip) into a
// framed preview: a live picture of the window or a thumbnail of the file, over a title band. It
// starts drawn exactly as its petal and morphs, as the caller steps its growth, into the card at
// rest. A layer tree in a panel of its own, built once and reused. The ring has two cards, one
// growing while the other goes home; strip cards make their own. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Kestramond/windows/CensusWindow.h"
#include "KestramondCore/strips/DirectoryStrip.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/Layer.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

class WindowPreviewCard {
public:
    struct Subject {
        enum class Kind { window, file };
        Kind kind = Kind::window;
        CensusWindow window;  // `window`
        std::string bundleId;
        DirectoryStrip::Entry entry;  // `file`
        double aspect = 0;            // `file`: width / height of its picture
        static Subject forWindow(CensusWindow window, std::string bundleId) {
            Subject s;
            s.window = window;
            s.bundleId = std::move(bundleId);
            return s;
        }
        static Subject forFile(DirectoryStrip::Entry entry, double aspect) {
            Subject s;
            s.kind = Kind::file;
            s.entry = std::move(entry);
            s.aspect = aspect;
            return s;
        }
        bool operator==(const Subject&) const = default;
    };

    static constexpr double kShadowRoom = 24;
    static constexpr double kDamping = 0.68;
    static constexpr platform::Rect kParkedFrame{-4000, -4000, 320, 280};
    static constexpr int kPanelLevel = 102;
    static constexpr std::uint64_t kPanelBehaviour = 265;

    WindowPreviewCard();
    ~WindowPreviewCard();
    WindowPreviewCard(const WindowPreviewCard&) = delete;
    WindowPreviewCard& operator=(const WindowPreviewCard&) = delete;

    // The ring's card, and the one going home into its petal.
    static WindowPreviewCard& shared();
    static WindowPreviewCard& other();
    static WindowPreviewCard* collapsing();
    static std::optional<double>& leavingT();

    void prewarm();
    void present(const platform::Uuid& petalID, const Subject& subject, platform::Point petalRest,
                 platform::Point spoke, double petalSide, double petalCorner,
                 const std::string& petalWords, double petalWordsSize, double petalIconSide,
                 const std::optional<platform::drawing::Image>& petalImage,
                 const platform::Screen& screen, double startProgress, double ringAlpha,
                 WindowPick::CardGrowth growth);
    void apply(double progress, double ringAlpha);
    void hide(const std::string& why);
    // The resting frame while the card takes clicks (drawn at least half opaque).
    std::optional<platform::Rect> liveCardFrame() const;
    std::optional<platform::Rect> restFrame() const;

    static void sendOff();
    static void stepLeaving(double step, double ringAlpha);
    static void collapseShared(platform::Point into, double side, double duration);
    static void carry(platform::Point by);

    // What the card is and shows.
    const std::optional<platform::Uuid>& petalID() const { return petalID_; }
    WindowPick::CardGrowth growth() const { return growth_; }
    double lastProgress() const { return lastProgress_; }
    const std::optional<platform::Rect>& drawnRect() const { return drawnRect_; }
    double drawnAlpha() const { return drawnAlpha_; }
    const platform::Rect& cardRect() const { return cardRect_; }
    const platform::Rect& windowRect() const { return windowRect_; }
    platform::Point petalRest() const { return petalRest_; }
    platform::Point spoke() const { return spoke_; }
    double petalSide() const { return petalSide_; }
    platform::Panel* panel() const { return panel_.get(); }
    const platform::drawing::Layer& cardLayer() const { return *card_; }
    const platform::drawing::Layer& imageLayer() const { return *imageLayer_; }
    const platform::drawing::Layer& iconLayer() const { return *iconLayer_; }
    const platform::drawing::TextLayer& titleLayer() const { return *titleLayer_; }
    const platform::drawing::TextLayer& markLayer() const { return *markLayer_; }
    const platform::drawing::TextLayer& faceLayer() const { return *face_; }
    const platform::drawing::Layer& faceIconLayer() const { return *faceIcon_; }

private:
    void buildTree();
    void setPicture(const std::optional<platform::drawing::Image>& picture, bool minimisedMark);
    // Where a rectangle given y up in a box of height `height` lies in the layer kit, which
    // draws y down.
    static platform::Rect down(const platform::Rect& r, double height);

    WindowPick::CardGrowth growth_ = WindowPick::CardGrowth::outward;
    double lastProgress_ = 0;
    std::optional<platform::Rect> drawnRect_;
    std::shared_ptr<platform::Panel> panel_;
    std::optional<platform::Point> carryBase_;
    std::shared_ptr<platform::drawing::Layer> card_;
    std::shared_ptr<platform::drawing::Layer> clip_;
    std::shared_ptr<platform::drawing::Layer> content_;
    std::shared_ptr<platform::drawing::TextLayer> face_;
    std::shared_ptr<platform::drawing::Layer> faceIcon_;
    double faceIconSide_ = 0;
    double faceWordsSize_ = 11;
    bool faceHasWords_ = true;
    std::shared_ptr<platform::drawing::Layer> imageLayer_;
    std::shared_ptr<platform::drawing::Layer> iconLayer_;
    std::shared_ptr<platform::drawing::Layer> smallIconLayer_;
    std::shared_ptr<platform::drawing::TextLayer> titleLayer_;
    std::shared_ptr<platform::drawing::TextLayer> markLayer_;
    platform::Rect cardRect_;
    platform::Rect windowRect_;
    platform::Point petalRest_;
    platform::Point spoke_{0, 1};
    double petalSide_ = 72;
    double petalCorner_ = 16;
    std::optional<platform::Uuid> petalID_;
    double drawnAlpha_ = 0;
    bool minimised_ = false;
};

}  // namespace kestramond
