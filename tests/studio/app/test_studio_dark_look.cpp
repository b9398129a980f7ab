// The dark look: every palette role of every group is the look's own, the pairs a user
// reads and the bevels a user sees stand apart (WCAG contrast ratio), the studio's
// icons follow the look and fade when disabled (the layered glyphs of the tool bars and
// the side bar too, in both looks), and rich texts keep a tooltip's black text while
// the studio around them is dark.
#include "app/GlyphsLayerManager.h"
#include "app/StudioIcons.h"
#include "app/StudioLook.h"
#include "controls/RichTextView.h"
#include "richtext/RichTextArea.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

namespace {
double luminance(const QColor &Colour)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(Colour.redF()) + 0.7152 * linear(Colour.greenF()) + 0.0722 * linear(Colour.blueF());
}

double contrast(const QColor &A, const QColor &B)
{
    const double a = luminance(A) + 0.05, b = luminance(B) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

// The highest contrast of any pixel of Image against Background.
double strongest(const QImage &Image, const QColor &Background)
{
    double best = 1;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) best = std::max(best, contrast(Image.pixelColor(x, y), Background));
    return best;
}

// Pixmap drawn over Background, as a window shows it.
QImage over(const QPixmap &Pixmap, const QColor &Background)
{
    QImage image(Pixmap.size(), QImage::Format_ARGB32);
    image.fill(Background);
    QPainter p(&image);
    p.drawPixmap(0, 0, Pixmap);
    return image;
}

// How far apart two pictures of one glyph are where either shows it: the mean of the
// channel differences over the pixels that stand out from Background.
double meanDifference(const QImage &A, const QImage &B, const QColor &Background)
{
    const auto distance = [](const QColor &X, const QColor &Y) {
        return std::abs(X.red() - Y.red()) + std::abs(X.green() - Y.green()) + std::abs(X.blue() - Y.blue());
    };
    double sum = 0;
    int pixels = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            const QColor a = A.pixelColor(x, y), b = B.pixelColor(x, y);
            if (distance(a, Background) <= 24 && distance(b, Background) <= 24) continue;
            sum += distance(a, b);
            ++pixels;
        }
    return pixels ? sum / pixels : 0;
}

class DarkLook : public ::testing::Test
{
protected:
    void SetUp() override { ApplyStudioLook(1); }
    void TearDown() override { ApplyStudioLook(0); }
};

constexpr QPalette::ColorGroup Groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
} // namespace

TEST_F(DarkLook, EveryRoleOfEveryGroupIsTheLooksOwn)
{
    // A role the look leaves out keeps the light value Fusion starts from.
    const QPalette own = StudioLookPalette(1);
    const QPalette shown = QApplication::palette();
    for (QPalette::ColorGroup group : Groups)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = QPalette::ColorRole(r);
            if (role == QPalette::NoRole) continue;
            EXPECT_TRUE(own.isBrushSet(group, role)) << "group " << group << " role " << r;
            EXPECT_EQ(shown.color(group, role), own.color(group, role)) << "group " << group << " role " << r;
        }
}

TEST_F(DarkLook, ThePairsThatMatterStandApart)
{
    constexpr int any = 0;
    struct Case
    {
        const char *What;
        QPalette::ColorGroup ForeGroup;
        QPalette::ColorRole Fore;
        QPalette::ColorGroup BackGroup;
        QPalette::ColorRole Back;
        double Least;
        // +1 the first is lighter than the second, -1 darker, 0 either.
        int Side;
    };
    using P = QPalette;
    const Case cases[] = {
            {"text in fields", P::Active, P::Text, P::Active, P::Base, 7, +1},
            {"window text", P::Active, P::WindowText, P::Active, P::Window, 7, +1},
            {"button text", P::Active, P::ButtonText, P::Active, P::Button, 7, +1},
            {"selected text", P::Active, P::HighlightedText, P::Active, P::Highlight, 4.5, any},
            {"selected text, inactive window", P::Inactive, P::HighlightedText, P::Inactive, P::Highlight, 4.5, any},
            {"selection on a field", P::Active, P::Highlight, P::Active, P::Base, 3, +1},
            {"tool tips", P::Active, P::ToolTipText, P::Active, P::ToolTipBase, 7, any},
            {"links", P::Active, P::Link, P::Active, P::Base, 4.5, any},
            {"placeholder texts", P::Active, P::PlaceholderText, P::Active, P::Base, 3, any},
            {"alternate rows", P::Active, P::Text, P::Active, P::AlternateBase, 7, any},
            // Disabled: still readable, and plainly not enabled.
            {"disabled text in fields", P::Disabled, P::Text, P::Disabled, P::Base, 3, +1},
            {"disabled window text", P::Disabled, P::WindowText, P::Disabled, P::Window, 3, +1},
            {"disabled button text", P::Disabled, P::ButtonText, P::Disabled, P::Button, 3, +1},
            {"disabled selection", P::Disabled, P::HighlightedText, P::Disabled, P::Highlight, 3, any},
            {"enabled against disabled text", P::Active, P::Text, P::Disabled, P::Text, 2.5, +1},
            {"enabled against disabled window text", P::Active, P::WindowText, P::Disabled, P::WindowText, 2.5, +1},
            // Bevels, frames, group boxes and grid lines.
            {"light edges", P::Active, P::Light, P::Active, P::Window, 1.8, +1},
            {"midlight edges", P::Active, P::Midlight, P::Active, P::Window, 1.5, +1},
            {"outlines on the window", P::Active, P::Mid, P::Active, P::Window, 1.5, any},
            {"outlines on fields", P::Active, P::Mid, P::Active, P::Base, 1.5, any},
            {"dark edges", P::Active, P::Dark, P::Active, P::Window, 1.2, -1},
            {"shadows", P::Active, P::Shadow, P::Active, P::Window, 1.3, -1},
            {"disabled light edges", P::Disabled, P::Light, P::Disabled, P::Window, 1.3, +1},
            {"disabled dark edges", P::Disabled, P::Dark, P::Disabled, P::Window, 1.15, -1},
    };
    const QPalette palette = QApplication::palette();
    for (const Case &c : cases) {
        const QColor fore = palette.color(c.ForeGroup, c.Fore), back = palette.color(c.BackGroup, c.Back);
        EXPECT_GE(contrast(fore, back), c.Least)
                << c.What << ": " << fore.name().toStdString() << " on " << back.name().toStdString();
        if (c.Side != 0) {
            EXPECT_EQ(luminance(fore) > luminance(back), c.Side > 0) << c.What;
        }
    }
}

TEST_F(DarkLook, IconsFollowTheLookAndFadeWhenDisabled)
{
    const QIcon icon = StudioIcon(TStudioIcon::Save);
    for (int look : {1, 0, 1}) {
        SCOPED_TRACE(look);
        ApplyStudioLook(look);
        const QColor window = QApplication::palette().color(QPalette::Window);
        const double enabled = strongest(over(icon.pixmap(24), window), window);
        const double disabled = strongest(over(icon.pixmap(24, QIcon::Disabled), window), window);
        EXPECT_GE(enabled, 4.5);
        EXPECT_LT(disabled * 1.5, enabled);
        EXPECT_GE(disabled, 1.4) << "a disabled icon is still seen";
    }
}

TEST(LookIcons, EveryLayeredIconIsDimmedOnADisabledButtonInBothLooks)
{
    // Each icon as the tool bars and the side bar hold it: a layered glyph on a button,
    // in the bitmap layer ("Realistic") and the vector layer ("Simplified").
    TqvImageList images;
    TqvGlyphsLayerManager manager;
    DefineStudioGlyphLayers(&manager, &images);
    QToolButton button;
    button.setAutoRaise(true);
    button.setFixedSize(34, 34);
    auto *glyph = new TqvMultiLayerGlyph(&button);
    glyph->setFixedSize(26, 26);
    glyph->move(4, 4);
    glyph->SetLayerManager(&manager);
    for (int look : {0, 1}) {
        ApplyStudioLook(look);
        FillStudioImageList(&images, look == 1);
        const QColor window = QApplication::palette().color(QPalette::Window);
        for (int layer : {0, 1}) {
            manager.SetActiveLayer(layer);
            for (int i = 0; i < int(TStudioIcon::Count); ++i) {
                SCOPED_TRACE(testing::Message() << "look " << look << " layer " << layer << " icon " << i);
                glyph->SetImageIndex(i);
                glyph->SetPathData(StudioIconPath(TStudioIcon(i)));
                button.setEnabled(true);
                const QImage on = over(button.grab(), window);
                button.setEnabled(false);
                const QImage off = over(button.grab(), window);
                // Dimmer, plainly another picture, and still seen.
                const double enabled = strongest(on, window), disabled = strongest(off, window);
                const double apart = meanDifference(on, off, window);
                EXPECT_LT(disabled * 1.25, enabled) << "enabled " << enabled << ", disabled " << disabled;
                EXPECT_GE(apart, 48) << "enabled and disabled look alike";
                EXPECT_GE(disabled, 1.2) << "a disabled icon is still seen";
            }
        }
    }
    ApplyStudioLook(0);
}

TEST_F(DarkLook, RichTextsKeepTheTooltipsBlackTextOnAPage)
{
    const QString text = QStringLiteral("MMMM WWWW");
    const QColor black(Qt::black);
    // On a tooltip (the designer, previews and playback).
    TRichTextView view;
    view.SetBounds(0, 0, 160, 40);
    view.Document()->setPlainText(text);
    QImage tooltip(160, 40, QImage::Format_ARGB32);
    tooltip.fill(Qt::white);
    {
        QPainter p(&tooltip);
        view.Paint(p);
    }
    EXPECT_GE(strongest(tooltip, Qt::white), 10) << "text without a colour of its own is drawn black";

    // In the rich-text editor and the style dialogs' previews: the same text on a white
    // page, or on the background the user chose for the editor.
    TRichTextArea area;
    area.resize(200, 80);
    area.setPlainText(text);
    const QImage page = area.viewport()->grab().toImage();
    EXPECT_EQ(page.pixelColor(page.width() - 4, page.height() - 4), QColor(Qt::white));
    EXPECT_GE(strongest(page, Qt::white), 10);
    EXPECT_EQ(area.palette().color(QPalette::Text), black);
    area.SetPageColors(QColor(0x20, 0x30, 0x40));
    EXPECT_EQ(area.viewport()->palette().color(area.viewport()->backgroundRole()), QColor(0x20, 0x30, 0x40));
    EXPECT_EQ(area.palette().color(QPalette::Text), black);
}
