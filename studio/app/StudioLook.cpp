#include "app/StudioLook.h"

#include "app/GlyphsLayerManager.h"
#include "platform/DesktopAppearance.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVariantAnimation>

namespace {
int activeLook = -1;
constexpr qreal DisabledIconOpacity = 0.38;
QPointer<TqvGlyphsLayerManager> mainManager;

QPalette lightPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0xF3, 0xF5, 0xF8));
    p.setColor(QPalette::WindowText, QColor(0x1E, 0x25, 0x2E));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xEA, 0xEF, 0xF5));
    p.setColor(QPalette::Text, QColor(0x1E, 0x25, 0x2E));
    p.setColor(QPalette::Button, QColor(0xE8, 0xEC, 0xF1));
    p.setColor(QPalette::ButtonText, QColor(0x1E, 0x25, 0x2E));
    p.setColor(QPalette::Highlight, QColor(0x02, 0x7B, 0xAC));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE8));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(0x80, 0x88, 0x92));
    p.setColor(QPalette::Link, QColor(0x02, 0x7B, 0xAC));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x9A, 0xA0, 0xA8));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x9A, 0xA0, 0xA8));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9A, 0xA0, 0xA8));
    return p;
}

// The dark look sets every role of every group itself: a role left out would keep the
// light value Fusion starts from (white bevels, pale frames and grid lines on a dark
// window). Inactive windows look like active ones; disabled controls keep their
// backgrounds and dim their texts and selections.
struct TDarkRole
{
    QPalette::ColorRole Role;
    QRgb Enabled;
    QRgb Disabled;
};

constexpr TDarkRole DarkRoles[] = {
        {QPalette::Window, 0xFF252A31, 0xFF252A31},
        {QPalette::WindowText, 0xFFE4E8EE, 0xFF7A828C},
        {QPalette::Base, 0xFF1B1F25, 0xFF20252B},
        {QPalette::AlternateBase, 0xFF2C333C, 0xFF262B32},
        {QPalette::Text, 0xFFE4E8EE, 0xFF7A828C},
        {QPalette::Button, 0xFF333A44, 0xFF2B3139},
        {QPalette::ButtonText, 0xFFE4E8EE, 0xFF7A828C},
        {QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF},
        // Bevels and outlines: Light and Midlight above the window, Dark and Shadow
        // below it; Mid is the outline of frames, list items and grid lines, which
        // has to show on the window and on fields alike.
        {QPalette::Light, 0xFF5E6978, 0xFF444C57},
        {QPalette::Midlight, 0xFF4F5965, 0xFF3C434D},
        {QPalette::Mid, 0xFF4A535F, 0xFF3A414B},
        {QPalette::Dark, 0xFF14171B, 0xFF181B20},
        {QPalette::Shadow, 0xFF08090B, 0xFF0E1013},
        {QPalette::Highlight, 0xFF2B78AE, 0xFF3A424C},
        {QPalette::HighlightedText, 0xFFFFFFFF, 0xFFA3ACB7},
        {QPalette::Link, 0xFF9FCFEC, 0xFF6C8799},
        {QPalette::LinkVisited, 0xFFC7B2E6, 0xFF857A96},
        {QPalette::ToolTipBase, 0xFF333A44, 0xFF333A44},
        {QPalette::ToolTipText, 0xFFE4E8EE, 0xFF7A828C},
        {QPalette::PlaceholderText, 0xFF8A939E, 0xFF5C636C},
};

QPalette darkPalette()
{
    QPalette p;
    for (const TDarkRole &r : DarkRoles) {
        p.setColor(QPalette::Active, r.Role, QColor::fromRgba(r.Enabled));
        p.setColor(QPalette::Inactive, r.Role, QColor::fromRgba(r.Enabled));
        p.setColor(QPalette::Disabled, r.Role, QColor::fromRgba(r.Disabled));
    }
    return p;
}

// The side bar, its navigation panels (plain and active) and the welcome tiles. The
// tiles' colours are the system's: stroke, then the two gradient points.
const char *const LightSheet = R"(
QFrame#MultiView1 { background: #dde7f0; border-right: 1px solid #b9c9d8; }
QFrame[navigation="true"] { border-radius: 6px; padding: 2px; }
QFrame[navigation="true"]:hover { background: #cbdbe9; }
QFrame[navigationActive="true"] { background: #ffffff; border: 1px solid #027bac; }
QFrame[navigation="true"] QLabel[activePage="true"] { font-weight: bold; }
QFrame[tile="true"] { border: 1px solid #027bac; border-radius: 8px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #89bfe3, stop:1 #ffffff); }
QFrame[tile="true"]:hover { border: 2px solid #027bac; }
QLabel[pageTitle="true"] { font-size: 18pt; font-weight: 600; color: #1e3a52; }
QStatusBar { background: #e4ebf2; }
)";

const char *const DarkSheet = R"(
QFrame#MultiView1 { background: #1d2127; border-right: 1px solid #3a424d; }
QFrame[navigation="true"] { border-radius: 6px; padding: 2px; }
QFrame[navigation="true"]:hover { background: #2f3742; }
QFrame[navigationActive="true"] { background: #364150; border: 1px solid #9fcfec; }
QFrame[navigation="true"] QLabel[activePage="true"] { font-weight: bold; }
QFrame[tile="true"] { border: 1px solid #ffffff; border-radius: 8px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2c445d, stop:1 #9fcfec); }
QFrame[tile="true"]:hover { border: 2px solid #ffffff; }
QFrame[tile="true"] QLabel { color: #10202e; font-weight: 600; }
QLabel[pageTitle="true"] { font-size: 18pt; font-weight: 600; color: #d3e6f5; }
QStatusBar { background: #1d2127; }
)";
// Fusion with the studio's own touches. Fusion outlines check boxes and radio buttons
// a shade darker than the window, which on the dark look is black on near-black: there
// they take their outline from a light shade, dimmer while disabled; disabled texts
// are not etched.
class StudioStyle final : public QProxyStyle
{
public:
    StudioStyle(QStyle *Fusion, bool Dark) : QProxyStyle(Fusion), m_dark(Dark) {}

    void drawPrimitive(PrimitiveElement Element, const QStyleOption *Option, QPainter *Painter,
                       const QWidget *Widget) const override
    {
        if (m_dark && Option && (Element == PE_IndicatorCheckBox || Element == PE_IndicatorRadioButton)) {
            if (drawLit<QStyleOptionButton>(Element, Option, Painter, Widget) ||
                drawLit<QStyleOptionViewItem>(Element, Option, Painter, Widget) ||
                drawLit<QStyleOptionMenuItem>(Element, Option, Painter, Widget) ||
                drawLit<QStyleOption>(Element, Option, Painter, Widget))
                return;
        }
        QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    }

    QPixmap generatedIconPixmap(QIcon::Mode Mode, const QPixmap &Pixmap, const QStyleOption *Option) const override
    {
        // Fusion greys a disabled icon along a ramp through the window colour, which
        // leaves a light glyph on the dark look nearly as bright as an enabled one:
        // there it is faded into the background instead.
        if (!m_dark || Mode != QIcon::Disabled) return QProxyStyle::generatedIconPixmap(Mode, Pixmap, Option);
        QPixmap faded(Pixmap.size());
        faded.setDevicePixelRatio(Pixmap.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(DisabledIconOpacity);
        painter.drawPixmap(0, 0, Pixmap);
        return faded;
    }

    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex *Option, QPainter *Painter,
                            const QWidget *Widget) const override
    {
        if (Control == CC_ScrollBar)
            if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(Option)) {
                drawScrollBar(*bar, Painter, Widget);
                return;
            }
        QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
    }

    int styleHint(StyleHint Hint, const QStyleOption *Option, const QWidget *Widget,
                  QStyleHintReturn *Return) const override
    {
        // Disabled texts are etched with a light shadow, which on the dark look reads
        // as enabled text: they are drawn flat in the disabled colour there.
        if (m_dark && Hint == SH_EtchDisabledText) return 0;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }

private:
    // Fusion draws a scroll bar's thumb as a raised button a shade lighter than its
    // groove, which on the looks' pale (and dark) windows leaves the thumb the colour of
    // the window and the uncovered groove the part that stands out: users read the
    // groove as the thumb, at the wrong end. The groove is drawn flat between the window
    // and the fields, and the thumb solid in a shade of the text colour; Fusion's
    // geometry and arrow buttons stay, so hit areas match what is drawn.
    void drawScrollBar(const QStyleOptionSlider &Bar, QPainter *Painter, const QWidget *Widget) const
    {
        const QPalette &palette = Bar.palette;
        const bool enabled = Bar.state & State_Enabled;
        Painter->save();
        Painter->fillRect(Bar.rect, blend(palette.color(QPalette::Window), palette.color(QPalette::Base), 0.5));
        QStyleOptionSlider arrows(Bar);
        arrows.subControls &= SC_ScrollBarAddLine | SC_ScrollBarSubLine;
        QProxyStyle::drawComplexControl(CC_ScrollBar, &arrows, Painter, Widget);
        const QRect slider = proxy()->subControlRect(CC_ScrollBar, &Bar, SC_ScrollBarSlider, Widget);
        if ((Bar.subControls & SC_ScrollBarSlider) && slider.isValid()) {
            const bool horizontal = Bar.orientation == Qt::Horizontal;
            const bool onThumb = Bar.activeSubControls & SC_ScrollBarSlider;
            QColor fill = blend(palette.color(QPalette::Window), palette.color(QPalette::WindowText),
                                !enabled                                   ? 0.2
                                : onThumb && (Bar.state & State_MouseOver) ? 0.5
                                                                           : 0.38);
            if (enabled && onThumb && (Bar.state & State_Sunken)) fill = palette.color(QPalette::Highlight);
            const int across = horizontal ? slider.height() : slider.width();
            const int inset = qMax(1, across / 5);
            const QRectF thumb = QRectF(slider).adjusted(horizontal ? 1 : inset, horizontal ? inset : 1,
                                                         horizontal ? -1 : -inset, horizontal ? -inset : -1);
            Painter->setRenderHint(QPainter::Antialiasing);
            Painter->setPen(Qt::NoPen);
            Painter->setBrush(fill);
            const qreal radius = qMin(thumb.width(), thumb.height()) / 2;
            Painter->drawRoundedRect(thumb, radius, radius);
        }
        Painter->restore();
    }

    static QColor blend(const QColor &From, const QColor &To, qreal Share)
    {
        return QColor::fromRgbF(From.redF() + (To.redF() - From.redF()) * Share,
                                From.greenF() + (To.greenF() - From.greenF()) * Share,
                                From.blueF() + (To.blueF() - From.blueF()) * Share);
    }

    template <class TOption>
    bool drawLit(PrimitiveElement Element, const QStyleOption *Option, QPainter *Painter, const QWidget *Widget) const
    {
        const auto *given = qstyleoption_cast<const TOption *>(Option);
        if (!given) return false;
        TOption lit(*given);
        // The outline is drawn from the window colour, darkened.
        const bool enabled = lit.state & State_Enabled;
        lit.palette.setColor(QPalette::Window, enabled ? QColor(0xC4, 0xCD, 0xD8) : QColor(0x80, 0x88, 0x92));
        QProxyStyle::drawPrimitive(Element, &lit, Painter, Widget);
        return true;
    }
    bool m_dark;
};
} // namespace

QPalette StudioLookPalette(int ThemeIndex) { return ThemeIndex == 1 ? darkPalette() : lightPalette(); }

void ApplyStudioLook(int ThemeIndex)
{
    const int look = ThemeIndex == 1 ? 1 : 0;
    if (look == activeLook) return;
    activeLook = look;
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new StudioStyle(fusion, look == 1));
    QApplication::setPalette(StudioLookPalette(look));
    qApp->setStyleSheet(QString::fromLatin1(look == 1 ? DarkSheet : LightSheet));
}

int ActiveStudioLook() { return activeLook < 0 ? 0 : activeLook; }

QPixmap StudioDisabledPixmap(const QPixmap &Enabled)
{
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(QIcon::Disabled, Enabled, &option);
}

int DesktopStudioLook()
{
    // The platform layer answers 0 unknown, 1 light, 2 dark.
    return PlatformServices::Appearance().Theme() == 2 ? 1 : 0;
}

TqvGlyphsLayerManager *MainGlyphsLayerManager() { return mainManager; }

void SetMainGlyphsLayerManager(TqvGlyphsLayerManager *Manager) { mainManager = Manager; }

QVariantAnimation *NewPulseAnimation(QWidget *Target, int Duration)
{
    auto *pulse = new QGraphicsOpacityEffect(Target);
    Target->setGraphicsEffect(pulse);
    auto *animation = new QVariantAnimation(Target);
    animation->setObjectName(QStringLiteral("FA_UpdateProgress"));
    animation->setStartValue(1.0);
    animation->setKeyValueAt(0.5, 0.25);
    animation->setEndValue(1.0);
    animation->setDuration(Duration);
    animation->setLoopCount(-1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, pulse,
                     [pulse](const QVariant &v) { pulse->setOpacity(v.toDouble()); });
    return animation;
}
