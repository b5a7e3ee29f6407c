#include "Platform/drawing/LayerRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Platform/runtime/Clock.h"

namespace platform::drawing {

namespace {

void layerRendererPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    Point current;
    for (const auto& e : path.elements()) {
        switch (e.kind) {
            case Path::Element::Kind::move:
                cairo_move_to(cr, e.p[0].x, e.p[0].y);
                current = e.p[0];
                break;
            case Path::Element::Kind::line:
                cairo_line_to(cr, e.p[0].x, e.p[0].y);
                current = e.p[0];
                break;
            case Path::Element::Kind::quad: {
                const Point c1 = current + (e.p[0] - current) * (2.0 / 3.0);
                const Point c2 = e.p[1] + (e.p[0] - e.p[1]) * (2.0 / 3.0);
                cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, e.p[1].x, e.p[1].y);
                current = e.p[1];
                break;
            }
            case Path::Element::Kind::cubic:
                cairo_curve_to(cr, e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y);
                current = e.p[2];
                break;
            case Path::Element::Kind::close:
                cairo_close_path(cr);
                break;
        }
    }
}

void layerRendererSource(cairo_t* cr, const Color& color, ColorScheme scheme) {
    const Rgba c = color.resolved(scheme);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

Path layerOutline(const Layer& l) {
    const Rect b{0, 0, l.bounds().width(), l.bounds().height()};
    if (l.cornerRadius() > 0) return Path::roundedRect(b, l.cornerRadius(), l.cornerCurve());
    return Path::rect(b);
}

// Where the contents image lands in the bounds, by gravity.
Rect layerContentsRect(const Layer& l, const Image& image) {
    const double w = l.bounds().width(), h = l.bounds().height();
    const double scale = l.contentsScale() > 0 ? l.contentsScale() : 1;
    const double iw = image.pixelWidth() / scale, ih = image.pixelHeight() / scale;
    switch (l.contentsGravity()) {
        case ContentsGravity::resize:
            return {0, 0, w, h};
        case ContentsGravity::center:
            return {(w - iw) / 2, (h - ih) / 2, iw, ih};
        case ContentsGravity::resizeAspect:
        case ContentsGravity::resizeAspectFill: {
            if (iw <= 0 || ih <= 0) return {0, 0, w, h};
            const double k = l.contentsGravity() == ContentsGravity::resizeAspect
                                 ? std::min(w / iw, h / ih)
                                 : std::max(w / iw, h / ih);
            return {(w - iw * k) / 2, (h - ih * k) / 2, iw * k, ih * k};
        }
    }
    return {0, 0, w, h};
}

void layerDrawImage(cairo_t* cr, const Image& image, const Rect& rect, double alpha) {
    if (!image.bitmap || image.bitmap->width == 0 || image.bitmap->height == 0 || alpha <= 0)
        return;
    auto* data =
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.bitmap->pixels.data()));
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.bitmap->width,
                                            image.bitmap->height, image.bitmap->width * 4);
    cairo_save(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    cairo_scale(cr, rect.width() / image.bitmap->width, rect.height() / image.bitmap->height);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

struct LayerPainter {
    cairo_t* cr;
    ColorScheme scheme;
    double now;

    // The layer's own drawing and its sublayers, origin at the bounds' top-left corner.
    void content(const Layer& model) {
        auto shown = model.presentation();
        const Layer& l = *shown;
        cairo_t* c = cr;
        cairo_save(c);
        // The bounds' origin shifts what is drawn inside.
        cairo_translate(c, -l.bounds().minX(), -l.bounds().minY());
        cairo_translate(c, l.bounds().minX(), l.bounds().minY());
        if (l.backgroundColor()) {
            layerRendererPath(c, layerOutline(l));
            layerRendererSource(c, *l.backgroundColor(), scheme);
            cairo_fill(c);
        }
        if (l.contents()) contents(model, l);
        if (const auto* shape = dynamic_cast<const ShapeLayer*>(&l)) shapeContent(*shape);
        if (l.masksToBounds()) {
            layerRendererPath(c, layerOutline(l));
            cairo_clip(c);
        }
        cairo_translate(c, -l.bounds().minX(), -l.bounds().minY());
        auto order = model.sublayers();
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return a->zPosition() < b->zPosition();
        });
        for (const auto& sub : order) place(*sub);
        cairo_restore(c);
        if (l.borderColor() && l.borderWidth() > 0) {
            const double w = l.borderWidth();
            const Rect b{w / 2, w / 2, l.bounds().width() - w, l.bounds().height() - w};
            layerRendererPath(
                c, Path::roundedRect(b, std::max(0.0, l.cornerRadius() - w / 2), l.cornerCurve()));
            layerRendererSource(c, *l.borderColor(), scheme);
            cairo_set_line_width(c, w);
            cairo_stroke(c);
        }
    }

    void contents(const Layer& model, const Layer& shown) {
        const Image& image = *shown.contents();
        const Rect r = layerContentsRect(shown, image);
        const LayerAnimation* fade = nullptr;
        for (const auto& key : model.animationKeys())
            if (const auto* a = model.animation(key); a && a->transition()) fade = a;
        if (fade && fade->beginTime <= now) {
            const double t = fade->progress(now);
            if (fade->fromContents) layerDrawImage(cr, *fade->fromContents, r, 1 - t);
            layerDrawImage(cr, image, r, t);
            return;
        }
        layerDrawImage(cr, image, r, 1);
    }

    void shapeContent(const ShapeLayer& s) {
        if (s.path().isEmpty()) return;
        if (s.fillColor()) {
            layerRendererPath(cr, s.path());
            cairo_set_fill_rule(cr, s.fillRule() == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                      : CAIRO_FILL_RULE_WINDING);
            layerRendererSource(cr, *s.fillColor(), scheme);
            cairo_fill(cr);
        }
        if (s.strokeColor() && s.lineWidth() > 0) {
            layerRendererPath(cr, s.path());
            layerRendererSource(cr, *s.strokeColor(), scheme);
            cairo_set_line_width(cr, s.lineWidth());
            cairo_stroke(cr);
        }
    }

    // The layer placed in its superlayer's coordinates.
    void place(const Layer& model) {
        auto shown = model.presentation();
        const Layer& l = *shown;
        if (l.hidden() || l.opacity() <= 0) return;
        const Rect b = l.bounds();
        const Point a = l.anchorPoint(), p = l.position();
        const Point anchor{a.x * b.width(), a.y * b.height()};
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        const AffineTransform t = l.transform().affine();
        cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
        cairo_transform(cr, &m);
        cairo_translate(cr, -anchor.x, -anchor.y);
        const bool group = l.opacity() < 1;
        if (group) cairo_push_group(cr);
        content(model);
        if (group) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, l.opacity());
        }
        cairo_restore(cr);
    }
};

}  // namespace

void drawLayer(GraphicsContext& g, const Layer& layer) {
    LayerPainter{g.cairo(), g.scheme, Clock::shared().mediaTime()}.place(layer);
}

void drawLayerContent(GraphicsContext& g, const Layer& layer) {
    LayerPainter{g.cairo(), g.scheme, Clock::shared().mediaTime()}.content(layer);
}

Image renderLayer(const Layer& root, Size size, double scale) {
    RenderSurface surface(size, scale);
    drawLayer(surface.context(), root);
    return surface.image("layer");
}

void blurBitmap(Bitmap&, double) {}

}  // namespace platform::drawing
