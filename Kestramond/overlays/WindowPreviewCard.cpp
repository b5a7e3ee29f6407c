/*
 * Shows preview cards that grow out of a ring petal, each in its own panel, with the picture of a
 * window or a file entry. prewarm() builds the panel and layers once, present() fits them to a
 * subject and asks for its picture, apply() poses the card for a progress value, and hide() takes
 * it out of use. A set petalID_ marks a card in use, and late picture answers are checked against
 * it. Cards trade roles in one process-wide record, so a new card can open while an earlier one is
 * still going home or collapsing into a strip.
 */
#include "Kestramond/overlays/WindowPreviewCard.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/DirectoryThumbs.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Kestramond/windows/WindowPreview.h"
#include "KestramondCore/windows/SpringPeak.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/NativeView.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::Rect;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;
using platform::drawing::Layer;
using platform::drawing::TextLayer;

constexpr double kCardBackground = 0.94;
constexpr double kCardBorderAlpha = 0.1;
constexpr double kCardShadowAlpha = 0.45;
constexpr double kCardShadowRadius = 14;
constexpr double kImageCorner = 12;
constexpr double kIconSide = 64;
constexpr double kMarkWidth = 100;
constexpr double kMarkHeight = 16;
// Space between the mark and the icon, along y.
constexpr double kMarkGap = 22;
// A fraction of the icon's side: a 30 pt icon gets a 6.6 pt corner.
constexpr double kFaceIconCorner = 0.22;
// At or below this ring alpha, apply() records no drawn rectangle.
constexpr double kVisibleAlpha = 0.01;

// Every change of the card's layers, without implicit animation.
struct CardQuietTransaction {
    // As a member it begins before the constructor body runs, so disabling actions applies to this
    // transaction and lasts until the guard leaves its scope.
    platform::drawing::Transaction transaction;
    CardQuietTransaction() { platform::drawing::Transaction::setDisableActions(true); }
};

// The role each card holds at the moment; changing roles moves pointers and leaves the panels
// alone. leavingT has a value while `other` is on its way home, and is the progress it has left.
struct CardInstances {
    WindowPreviewCard* shared = nullptr;
    WindowPreviewCard* other = nullptr;
    WindowPreviewCard* collapsing = nullptr;
    std::optional<double> leavingT;
    // Cards whose collapse a newer one replaced: their animation still ends.
    std::vector<WindowPreviewCard*> retired;
};

// The ring's cards and their panels are kept for the life of the process; a test's reset starts
// with new ones.
CardInstances& cardInstances() {
    // The record lives on the heap and is never destroyed at exit, so the order of static
    // destruction cannot matter. The reset hook is added once, on first use.
    static CardInstances& made = *[] {
        auto* instances = new CardInstances;
        platform::ResetHooks::add("WindowPreviewCard", [instances] {
            for (WindowPreviewCard* card :
                 {instances->shared, instances->other, instances->collapsing})
                delete card;
            for (WindowPreviewCard* card : instances->retired) delete card;
            *instances = {};
        });
        return instances;
    }();
    return made;
}

std::string cardSourceName(const WindowPick::PreviewSource& source) {
    using Kind = WindowPick::PreviewSource::Kind;
    switch (source.kind) {
        case Kind::cached:
            return "cached";
        case Kind::capture:
            return "capture";
        case Kind::kept:
            return "kept";
        // Only a fallback goes on to the second switch, which names its reason.
        case Kind::fallback:
            break;
    }
    switch (source.reason) {
        case WindowPick::FallbackReason::noPermission:
            return "fallback(noPermission)";
        case WindowPick::FallbackReason::minimised:
            return "fallback(minimised)";
        case WindowPick::FallbackReason::blank:
            return "fallback(blank)";
    }
    return "fallback";
}

}  // namespace

WindowPreviewCard::WindowPreviewCard()
    : card_(Layer::make()),
      clip_(Layer::make()),
      content_(Layer::make()),
      face_(TextLayer::make()),
      faceIcon_(Layer::make()),
      imageLayer_(Layer::make()),
      iconLayer_(Layer::make()),
      smallIconLayer_(Layer::make()),
      titleLayer_(TextLayer::make()),
      markLayer_(TextLayer::make()) {}

WindowPreviewCard::~WindowPreviewCard() = default;

// Made on first use. sendOff() and collapseShared() put another card in this role, so a reference
// kept across either of them may no longer be the current card.
WindowPreviewCard& WindowPreviewCard::shared() {
    CardInstances& all = cardInstances();
    if (!all.shared) all.shared = new WindowPreviewCard;
    return *all.shared;
}

WindowPreviewCard& WindowPreviewCard::other() {
    CardInstances& all = cardInstances();
    if (!all.other) all.other = new WindowPreviewCard;
    return *all.other;
}

// Null when no collapse is running.
WindowPreviewCard* WindowPreviewCard::collapsing() {
    return cardInstances().collapsing;
}

std::optional<double>& WindowPreviewCard::leavingT() {
    return cardInstances().leavingT;
}

// Mirrors a rectangle vertically inside a box of the given height; applying it twice gives the
// rectangle back. In a box 200 high, a rectangle at y 5 and 18 high moves to y 177.
Rect WindowPreviewCard::down(const Rect& r, double height) {
    return {r.minX(), height - r.maxY(), r.width(), r.height()};
}

void WindowPreviewCard::buildTree() {
    // Centred, so that apply() can place the card by its middle and a collapse shrinks it about
    // that point.
    card_->anchorPoint = Point{0.5, 0.5};
    card_->backgroundColor = Color::rgb(0, 0, 0, kCardBackground);
    card_->cornerCurve = platform::drawing::Corners::continuous;
    card_->borderWidth = 1;
    card_->shadowColor = Color::rgb(0, 0, 0);
    card_->shadowRadius = kCardShadowRadius;
    card_->shadowOffset = platform::Size{0, -4};
    // The clipping sits on this inner layer because masking card_ itself would cut off its shadow.
    clip_->masksToBounds = true;
    clip_->cornerCurve = platform::drawing::Corners::continuous;
    content_->anchorPoint = Point{0.5, 0.5};
    face_->foregroundColor = Color::white(1);
    face_->font = Font::system(11, FontWeight::medium);
    face_->alignmentMode = platform::drawing::TextAlignment::center;
    face_->wrapped = true;
    face_->truncationMode = platform::drawing::TextTruncation::end;
    imageLayer_->contentsGravity = platform::drawing::ContentsGravity::resizeAspectFill;
    imageLayer_->cornerRadius = kImageCorner;
    imageLayer_->cornerCurve = platform::drawing::Corners::continuous;
    imageLayer_->masksToBounds = true;
    iconLayer_->contentsGravity = platform::drawing::ContentsGravity::resizeAspect;
    smallIconLayer_->contentsGravity = platform::drawing::ContentsGravity::resizeAspect;
    titleLayer_->foregroundColor = Color::white(1);
    titleLayer_->font = Font::system(12, FontWeight::semibold);
    titleLayer_->alignmentMode = platform::drawing::TextAlignment::left;
    titleLayer_->truncationMode = platform::drawing::TextTruncation::end;
    markLayer_->foregroundColor = Color::white(1, 0.75);
    markLayer_->font = Font::system(11, FontWeight::medium);
    markLayer_->alignmentMode = platform::drawing::TextAlignment::center;
    markLayer_->truncationMode = platform::drawing::TextTruncation::end;
    // The text is set once here; later code only shows or hides the layer.
    markLayer_->string = std::string("Minimised");
    faceIcon_->contentsGravity = platform::drawing::ContentsGravity::resizeAspect;
    faceIcon_->masksToBounds = true;
    faceIcon_->cornerCurve = platform::drawing::Corners::continuous;
    for (const auto& layer : {imageLayer_, iconLayer_, smallIconLayer_})
        content_->addSublayer(layer);
    content_->addSublayer(titleLayer_);
    content_->addSublayer(markLayer_);
    // The petal's face goes in after the content and so lies above it; apply() fades the two
    // separately.
    clip_->addSublayer(content_);
    clip_->addSublayer(face_);
    clip_->addSublayer(faceIcon_);
    card_->addSublayer(clip_);
}

// Pays for the first rendering ahead of time: the panel is ordered in at alpha 0, displayed, and
// ordered out on a later turn of the main queue. Once the panel exists the call does nothing, so
// present() can use it as its own fallback.
void WindowPreviewCard::prewarm() {
    if (panel_) return;
    panel_ =
        std::make_shared<platform::Panel>(kParkedFrame, platform::StyleMask::nonactivatingPanel,
                                          platform::BackingStore::buffered, false);
    panel_->setOpaque(false);
    panel_->setClearBackground(true);
    panel_->setHasShadow(false);
    panel_->setIgnoresMouseEvents(true);
    panel_->setLevel(kPanelLevel);
    panel_->setCollectionBehavior(kPanelBehaviour);
    auto view = std::make_shared<platform::ui::NativeView>();
    view->setFrame({0, 0, kParkedFrame.width(), kParkedFrame.height()});
    // The view needs its backing layer before card_ can be attached to it below.
    view->setWantsLayer(true);
    panel_->setContentView(view);
    {
        CardQuietTransaction quiet;
        buildTree();
        view->layer()->addSublayer(card_);
    }
    panel_->setAlphaValue(0);
    panel_->orderFrontRegardless();
    view->display();
    platform::MainQueue::async([this] {
        // present() may have claimed the card before this turn came; ordering out then would take
        // away a card in use.
        if (petalID_ || !panel_) return;
        panel_->orderOut();
        DebugLog::write("[WINPICK] card prewarmed (panel + layers rendered once, parked out)");
    });
}

// A picture displaces both the icon and the mark. Without one the icon returns, and the mark joins
// it only when asked for.
void WindowPreviewCard::setPicture(const std::optional<platform::drawing::Image>& picture,
                                   bool minimisedMark) {
    CardQuietTransaction quiet;
    imageLayer_->contents = picture;
    iconLayer_->hidden = picture.has_value();
    markLayer_->hidden = !(minimisedMark && !picture);
}

// The order matters: petalID_ is set before apply(), which does nothing without it; the pose is
// applied before the panel is brought up at full alpha, so an earlier pose is not shown; and the
// picture is asked for last, when the layers that receive it are ready.
void WindowPreviewCard::present(const platform::Uuid& petalID, const Subject& subject,
                                Point petalRest, Point spoke, double petalSide, double petalCorner,
                                const std::string& petalWords, double petalWordsSize,
                                double petalIconSide,
                                const std::optional<platform::drawing::Image>& petalImage,
                                const platform::Screen& screen, double startProgress,
                                double ringAlpha, WindowPick::CardGrowth growth) {
    if (!panel_) prewarm();
    growth_ = growth;
    if (!panel_ || !panel_->contentView()) return;
    const bool isWindow = subject.kind == Subject::Kind::window;
    double aspect = subject.aspect;
    // A window's own frame overrides the subject's aspect; a frame without height gets a fixed
    // aspect instead of a division by zero.
    if (isWindow)
        aspect = subject.window.frame.height() > 0
                     ? subject.window.frame.width() / subject.window.frame.height()
                     : WindowPreview::kNoHeightAspect;
    const platform::Size size = WindowPick::cardSize(aspect);
    // The growth spring runs past its end, so both frames are worked out with the largest scale it
    // reaches; an overshoot of 0.05 gives a peak of 1.05.
    const double peak = 1 + SpringPeak::overshoot(kDamping);
    cardRect_ =
        WindowPick::cardFrame(petalRest, spoke, petalSide, size, peak, screen.visibleFrame, growth);
    windowRect_ = WindowPick::cardWindowFrame(petalRest, spoke, petalSide, cardRect_, peak,
                                              kShadowRoom, growth);
    // Kept so that apply() can work out any later pose from the progress alone.
    petalRest_ = petalRest;
    spoke_ = spoke;
    petalSide_ = petalSide;
    petalCorner_ = petalCorner;
    petalID_ = petalID;
    minimised_ = isWindow && subject.window.facts.minimised;
    const double W = cardRect_.width(), H = cardRect_.height();
    const Rect box = WindowPick::cardPictureBox(cardRect_.size);
    std::optional<platform::drawing::Image> icon =
        isWindow ? AppIconCache::icon(subject.bundleId) : PillChip::fileIcon(subject.entry.path);
    {
        CardQuietTransaction quiet;
        // With an unchanged size the panel is only moved, and its content view is left as it is.
        if (panel_->frame().size != windowRect_.size) {
            panel_->setFrame(windowRect_, false);
            panel_->contentView()->setFrame({0, 0, windowRect_.width(), windowRect_.height()});
        } else {
            panel_->setFrameOrigin(windowRect_.origin);
        }
        const double scale = screen.backingScaleFactor;
        for (Layer* layer :
             {card_.get(), clip_.get(), content_.get(), static_cast<Layer*>(face_.get()),
              imageLayer_.get(), iconLayer_.get(), smallIconLayer_.get(),
              static_cast<Layer*>(titleLayer_.get()), static_cast<Layer*>(markLayer_.get())})
            layer->contentsScale = scale;
        content_->bounds = Rect{0, 0, W, H};
        // Words are dropped when the petal shows an icon without an image of its own; with an
        // image, or with no icon at all, they stay.
        const std::string words = petalIconSide > 0 && !petalImage ? std::string() : petalWords;
        faceIconSide_ = petalIconSide;
        faceWordsSize_ = petalWordsSize;
        faceHasWords_ = !words.empty();
        face_->string = words;
        face_->font = Font::system(petalWordsSize, FontWeight::medium);
        faceIcon_->contents = petalIconSide > 0 ? (petalImage ? petalImage : icon) : std::nullopt;
        faceIcon_->cornerRadius = kFaceIconCorner * petalIconSide;
        imageLayer_->setFrame(down(box, H));
        // Growth from zero starts without a picture. A positive start keeps the one already in the
        // layer, until the source chosen below decides whether it may stay.
        if (startProgress <= 0) imageLayer_->contents = std::nullopt;
        const Rect iconRect{box.midX() - kIconSide / 2, box.midY() - kIconSide / 2, kIconSide,
                            kIconSide};
        iconLayer_->setFrame(down(iconRect, H));
        iconLayer_->contents = icon;
        iconLayer_->hidden = imageLayer_->contents().has_value();
        smallIconLayer_->setFrame(down(Rect{10, 5, 18, 18}, H));
        smallIconLayer_->contents = petalImage ? petalImage : icon;
        std::string title;
        if (isWindow)
            title = WindowPick::meaningfulTitle(subject.window.facts.title)
                        .value_or(AppName::display(subject.bundleId));
        else
            title = subject.entry.name;
        // Starts 6 pt after the small icon, which ends at x 28, and leaves 10 pt free at the far
        // side: a 300 pt card gives a 256 pt title ending at 290.
        titleLayer_->setFrame(down(Rect{34, 6, W - 44, 16}, H));
        titleLayer_->string = title;
        // A window's picture fills the box and may be cropped; a file's preview is fitted whole.
        imageLayer_->contentsGravity = isWindow
                                           ? platform::drawing::ContentsGravity::resizeAspectFill
                                           : platform::drawing::ContentsGravity::resizeAspect;
        // Worked out before mirroring: with the box's middle at y 100 the icon spans 68 to 132 and
        // the mark 30 to 46.
        markLayer_->setFrame(
            down(Rect{box.midX() - kMarkWidth / 2, iconRect.minY() - kMarkGap - kMarkHeight,
                      kMarkWidth, kMarkHeight},
                 H));
        markLayer_->hidden = !minimised_;
    }
    apply(startProgress, ringAlpha);
    panel_->orderFrontRegardless();
    StationarySpace::pin(panel_.get());
    panel_->setAlphaValue(1);

    const platform::Uuid id = petalID;
    const bool minimised = minimised_;
    if (!isWindow) {
        DirectoryThumbs::shared().preview(
            subject.entry, box.size, screen.backingScaleFactor,
            [this, id](const std::optional<platform::drawing::Image>& image) {
                // The answer may arrive after the card was hidden or given to another petal; it is
                // then dropped.
                if (petalID_ != id) return;
                setPicture(image, false);
            });
        return;
    }
    const WindowPick::PreviewSource source = WindowPreview::picture(
        id, subject.window, box.size, screen.backingScaleFactor,
        [this, id, minimised](const std::optional<platform::drawing::Image>& picture) {
            if (petalID_ != id) return;
            setPicture(picture, minimised);
        });
    // A picture still in the layer may belong to the moment before this call. Unless the source
    // lets it stay, it is cleared and the icon stands in until the callback brings a new one.
    if (!WindowPick::carriedPictureStays(source) && imageLayer_->contents()) {
        CardQuietTransaction quiet;
        imageLayer_->contents = std::nullopt;
        iconLayer_->hidden = false;
    }
    const Point anchor = WindowPick::strandAnchor(petalRest, spoke, petalSide);
    const auto whole = [](double v) { return std::to_string(static_cast<long>(v)); };
    DebugLog::write("[WINPICK] card window " + std::to_string(subject.window.windowID) +
                    " source=" + cardSourceName(source) + " card=" + whole(cardRect_.minX()) + "," +
                    whole(cardRect_.minY()) + " " + whole(W) + "x" + whole(H) +
                    " window=" + whole(windowRect_.width()) + "x" + whole(windowRect_.height()) +
                    " petal=" + whole(petalSide) + " anchor=" + whole(anchor.x) + "," +
                    whole(anchor.y) + logText(" from=%.2f", startProgress));
}

// Draws one step of the growth or the way home. Progress goes on unclamped, so a spring may pass
// 1, while the ring's alpha is held to 0...1. The progress is remembered because sendOff() starts
// the way home from it.
void WindowPreviewCard::apply(double progress, double ringAlpha) {
    if (!petalID_) return;
    lastProgress_ = progress;
    const WindowPick::CardPose pose = WindowPick::cardPose(progress, petalRest_, spoke_, petalSide_,
                                                           petalCorner_, cardRect_, growth_);
    const double w = pose.rect.width(), h = pose.rect.height();
    const double a = std::clamp(ringAlpha, 0.0, 1.0);
    const double panelHeight = windowRect_.height();
    {
        CardQuietTransaction quiet;
        card_->bounds = Rect{0, 0, w, h};
        // Turns the centre from screen into panel coordinates and mirrors y as down() does. With
        // the panel at y 100 and 300 high, a centre at y 180 lands at 300 - 80 = 220.
        card_->position = Point{pose.rect.midX() - windowRect_.minX(),
                                panelHeight - (pose.rect.midY() - windowRect_.minY())};
        card_->cornerRadius = pose.corner;
        card_->backgroundColor = Color::rgb(0, 0, 0, kCardBackground);
        card_->borderColor = Color::white(1, kCardBorderAlpha * pose.content);
        card_->shadowOpacity = static_cast<float>(kCardShadowAlpha * pose.content);
        // The shadow follows the card's outline (its bounds and corner): no path to build.
        clip_->setFrame(Rect{0, 0, w, h});
        clip_->cornerRadius = pose.corner;
        const double W = cardRect_.width(), H = cardRect_.height();
        // The content is laid out at full card size and scaled evenly by the smaller ratio, so it
        // fits without distortion: a 300 x 200 card posed at 150 x 80 gives 0.4. The floor of 1
        // avoids dividing by an empty card's size.
        const double s = std::min(w / std::max(W, 1.0), h / std::max(H, 1.0));
        content_->position = Point{w / 2, h / 2};
        content_->transform = platform::Transform3D::scale(s, s, 1);
        content_->opacity = static_cast<float>(pose.content);
        const double i = faceIconSide_;
        // Words get 1.25 times their size per line, two lines with an icon and three without. Size
        // 10 with a 20 pt icon gives q 25, g 4 and V 49; in a height of 100 the words span 25.5 to
        // 50.5 and the icon 54.5 to 74.5, centred as one block before mirroring.
        const double q = faceHasWords_ ? faceWordsSize_ * 1.25 * (i > 0 ? 2 : 3) : 0;
        const double g = faceHasWords_ && i > 0 ? 4 : 0;
        const double V = q + i + g;
        face_->setFrame(down(Rect{8, h / 2 - V / 2, std::max(w - 16, 0.0), q}, h));
        faceIcon_->setFrame(down(Rect{w / 2 - i / 2, h / 2 + V / 2 - i, i, i}, h));
        face_->opacity = static_cast<float>(pose.face);
        faceIcon_->opacity = static_cast<float>(pose.face);
        card_->opacity = static_cast<float>(a);
    }
    if (a > kVisibleAlpha)
        drawnRect_ = pose.rect;
    else
        drawnRect_.reset();
    // Content fade times ring fade, so liveCardFrame() can leave out a card that has barely begun
    // to show.
    drawnAlpha_ = a * pose.content;
}

// A second call finds no petal and does nothing, so the timed and the replacing callers need not
// agree on who hides first. The panel and layers are kept for the next present().
void WindowPreviewCard::hide(const std::string& why) {
    if (!petalID_) return;
    carryBase_.reset();
    drawnRect_.reset();
    // Needs the id, so it must come before the reset.
    WindowPreview::stopLive(*petalID_);
    petalID_.reset();
    drawnAlpha_ = 0;
    {
        CardQuietTransaction quiet;
        card_->opacity = 0;
        imageLayer_->contents = std::nullopt;
    }
    if (panel_) panel_->orderOut();
    DebugLog::write("[WINPICK] card hidden (" + why + ")");
}

// Gives the frame at rest, not the one drawn at this moment, and only once the drawn alpha counts.
std::optional<Rect> WindowPreviewCard::liveCardFrame() const {
    if (!petalID_ || !WindowPick::cardCounts(drawnAlpha_)) return std::nullopt;
    return cardRect_;
}

// As liveCardFrame(), but from the moment the card is presented, however faint it is.
std::optional<Rect> WindowPreviewCard::restFrame() const {
    if (!petalID_) return std::nullopt;
    return cardRect_;
}

void WindowPreviewCard::sendOff() {
    CardInstances& all = cardInstances();
    if (!shared().petalID_) return;
    // Only one card can be on its way home. The earlier one is hidden first, since the swap makes
    // it the shared card and it must come back unused.
    if (all.leavingT) other().hide("replaced while going home");
    std::swap(all.shared, all.other);
    // After the swap other() is the card just sent off, so its way home starts from its own last
    // progress.
    all.leavingT = other().lastProgress_;
}

void WindowPreviewCard::stepLeaving(double step, double ringAlpha) {
    CardInstances& all = cardInstances();
    if (!all.leavingT) return;
    // A negative step holds the progress and only applies the new ring alpha. From 0.3, a step of
    // 0.1 leaves 0.2; at zero or below the card is hidden and the role is free again.
    const double t = step >= 0 ? *all.leavingT - step : *all.leavingT;
    if (t > 0) {
        all.leavingT = t;
        other().apply(t, ringAlpha);
        return;
    }
    other().hide("went home into its petal");
    all.leavingT.reset();
}

// Hands the current card to a timed animation towards `into` and puts a new one in the shared role
// at once, so the next preview need not wait for the collapse to end.
void WindowPreviewCard::collapseShared(Point into, double side, double duration) {
    CardInstances& all = cardInstances();
    WindowPreviewCard& old = shared();
    if (!old.petalID_ || !old.panel_) return;
    if (all.collapsing) {
        all.collapsing->hide("replaced while collapsing");
        // Kept rather than deleted, because its own delayed block still holds a pointer to it.
        all.retired.push_back(all.collapsing);
    }
    all.collapsing = &old;
    all.shared = new WindowPreviewCard;
    Layer& card = *old.card_;
    const Point from = card.position();
    const double panelHeight = old.windowRect_.height();
    // The target is turned into the old panel's coordinates, mirrored as in apply().
    const Point to{into.x - old.windowRect_.minX(),
                   panelHeight - (into.y - old.windowRect_.minY())};
    // Taken from the width alone: a 200 pt wide card going into a 40 pt side shrinks to 0.2.
    const double scale = side / std::max(card.bounds().width(), 1.0);
    const auto timing = platform::drawing::TimingFunction::easeIn();
    {
        CardQuietTransaction quiet;
        using platform::drawing::BasicAnimation;
        card.add(BasicAnimation::make("position", from, to, duration, timing), "collapse.position");
        card.add(
            BasicAnimation::make("transform", platform::Transform3D::identity(),
                                 platform::Transform3D::scale(scale, scale, 1), duration, timing),
            "collapse.scale");
        card.add(BasicAnimation::make("opacity", static_cast<double>(card.opacity()), 0.0, duration,
                                      timing),
                 "collapse.opacity");
        // The layer's own values take the end state as well, so the card does not jump back when
        // the animations are over.
        card.position = to;
        card.transform = platform::Transform3D::scale(scale, scale, 1);
        card.opacity = 0;
    }
    WindowPreviewCard* collapsed = &old;
    platform::MainQueue::asyncAfter(duration, [collapsed] {
        CardInstances& now = cardInstances();
        // Does nothing for a card that a newer collapse has already hidden.
        collapsed->hide("collapsed into its strip");
        {
            CardQuietTransaction quiet;
            collapsed->card_->removeAllAnimations();
            // apply() sets the bounds, position and opacity of card_ but not its transform, so a
            // reused card would otherwise stay shrunken.
            collapsed->card_->transform = platform::Transform3D::identity();
        }
        // A card replaced while collapsing stops here; the role belongs to a newer one or to none.
        if (now.collapsing != collapsed) return;
        now.collapsing = nullptr;
        // If the replacement was never prewarmed or presented, it is deleted and the collapsed
        // card, whose panel is already built, takes the shared role back.
        if (now.shared && !now.shared->panel_ && !now.shared->petalID_) {
            delete now.shared;  // never used
            now.shared = collapsed;
        }
    });
}

void WindowPreviewCard::carry(Point by) {
    WindowPreviewCard& card = shared();
    if (!card.panel_ || !card.petalID_) return;
    // `by` is the whole offset from where the carrying began, not a step, so the first origin is
    // remembered: from x 100, offsets 5 and then 8 give 105 and 108.
    if (!card.carryBase_) card.carryBase_ = card.panel_->frame().origin;
    card.panel_->setFrameOrigin(*card.carryBase_ + by);
    // A zero offset has just put the panel back, so the next carry starts from a newly read
    // origin.
    if (by == Point{}) card.carryBase_.reset();
}

}  // namespace kestramond
