/*
 * Implements effects that change how their parent control is drawn, and the shadow effect's
 * drawing. A setter that really changes a value calls changed, which asks the parent object to
 * repaint through ContentChanged. IsActive decides from Enabled and the trigger text whether an
 * effect applies. For a shadow, PaintBehind takes the control already drawn into an image, blurs
 * its alpha with three horizontal and vertical box passes, tints the result with the shadow colour
 * and draws it shifted by Offset; Margin gives the room that this spread and shift need.
 */
#include "controls/Effects.h"

#include "controls/Brush.h"

#include <QPainter>
#include <cmath>

void TEffect::SetEnabled(bool v)
{
    // An equal value returns early, so no repaint is requested.
    if (FEnabled == v) return;
    FEnabled = v;
    changed();
}

void TEffect::SetTrigger(const QString &v)
{
    if (FTrigger == v) return;
    FTrigger = v;
    changed();
}

void TEffect::changed()
{
    // With no parent object, nothing is asked to repaint.
    if (TFmxObject *p = ParentObject()) p->ContentChanged();
}

bool TEffect::IsActive() const
{
    if (!FEnabled) return false;
    // A blank or whitespace-only trigger makes the effect always active.
    if (FTrigger.trimmed().isEmpty()) return true;
    auto *control = qobject_cast<TControl *>(parent());
    if (!control) return false;
    // The trigger must split into exactly two parts: "IsPressed=false" applies while the control
    // is not pressed, while "IsMouseOver" alone or text with two '=' is never active.
    const QStringList parts = FTrigger.split('=');
    if (parts.size() != 2) return false;
    const bool wanted = SameText(parts.at(1).trimmed(), QStringLiteral("true"));
    const QString state = parts.at(0).trimmed();
    if (SameText(state, QStringLiteral("IsMouseOver"))) return control->IsMouseOver() == wanted;
    if (SameText(state, QStringLiteral("IsPressed"))) return control->IsPressed() == wanted;
    // Any other state name leaves the effect inactive.
    return false;
}

// ---- shadow -------------------------------------------------------------------------

void TShadowEffect::set(float &field, float v)
{
    if (field == v) return;
    field = v;
    changed();
}

void TShadowEffect::SetShadowColor(TAlphaColor v)
{
    if (FShadowColor == v) return;
    FShadowColor = v;
    changed();
}

QPointF TShadowEffect::Offset() const
{
    // Degrees to radians; y grows downward, so positive angles turn clockwise. The defaults 45 and
    // 3 give an offset of about (2.12, 2.12).
    const double a = FDirection * M_PI / 180.0;
    return QPointF(FDistance * std::cos(a), FDistance * std::sin(a));
}

qreal TShadowEffect::Margin() const
{
    // Blur reach plus shift, rounded up, plus one pixel. The defaults give 0.3 * 12 + 3 = 6.6,
    // then 7, then 8; negative softness counts as 0.
    return std::ceil(qMax<qreal>(0, FSoftness) * BlurPerSoftness + std::fabs(FDistance)) + 1;
}

namespace {
// One horizontal or vertical pass of a box blur over the alpha values.
void boxBlurPass(QVector<int> &a, int w, int h, int r, bool horizontal)
{
    QVector<int> out(a.size());
    // n is the length of each line along the pass, and lines is how many such lines there are.
    const int n = horizontal ? w : h, lines = horizontal ? h : w;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int k) -> int & { return horizontal ? a[line * w + k] : a[k * w + line]; };
        int sum = 0;
        // Starts the sum for the window around sample 0; samples outside the line count as zero,
        // so the edges fade.
        for (int k = -r; k <= r; ++k) sum += (k >= 0 && k < n) ? at(k) : 0;
        for (int k = 0; k < n; ++k) {
            (horizontal ? out[line * w + k] : out[k * w + line]) = sum / (2 * r + 1);
            // The output is written before the window slides: add the sample entering on the
            // right, drop the one leaving on the left.
            const int add = k + r + 1, drop = k - r;
            if (add < n) sum += at(add);
            if (drop >= 0) sum -= at(drop);
        }
    }
    // The result replaces the input, so the passes chain.
    a.swap(out);
}
} // namespace

void TShadowEffect::PaintBehind(QPainter &P, const QImage &Content, const QPointF &Origin, qreal Opacity) const
{
    // Each pixel can then be read as a 32-bit QRgb whose alpha is taken by qAlpha.
    const QImage src = Content.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width(), h = src.height();
    QVector<int> alpha(w * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) alpha[y * w + x] = qAlpha(line[x]);
    }
    // Three box passes approximate a Gaussian blur.
    const int radius = int(std::lround(qMax<qreal>(0, FSoftness) * BlurPerSoftness * src.devicePixelRatio() / 3));
    // Three passes of radius r spread about 3r pixels in total. Default softness 0.3 at pixel
    // ratio 1 gives 3.6 / 3 = 1.2, so 1; at ratio 2 it gives 2. Radius 0 skips the blur and leaves
    // a hard shadow.
    if (radius > 0)
        for (int pass = 0; pass < 3; ++pass) {
            boxBlurPass(alpha, w, h, radius, true);
            boxBlurPass(alpha, w, h, radius, false);
        }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    const QColor c = ToQColor(FShadowColor);
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Scales the blurred coverage by the colour's alpha: 128 with an opaque colour stays
            // 128.
            const int a = alpha[y * w + x] * c.alpha() / 255;
            line[x] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), a));
        }
    }
    // Gives the shadow the same logical size as the content when drawn.
    shadow.setDevicePixelRatio(src.devicePixelRatio());
    P.save();
    // Parent opacity times the effect's own; the default 0.6 at full opacity.
    P.setOpacity(Opacity * FOpacity);
    P.drawImage(Origin + Offset(), shadow);
    // The restore keeps the opacity change from reaching later drawing.
    P.restore();
}
