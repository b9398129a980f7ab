#include "app/StudioLook.h"

#include "app/GlyphsLayerManager.h"
#include "platform/DesktopAppearance.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVariantAnimation>

namespace {
int activeLook = -1;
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

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x25, 0x2A, 0x31));
    p.setColor(QPalette::WindowText, QColor(0xE4, 0xE8, 0xEE));
    p.setColor(QPalette::Base, QColor(0x1B, 0x1F, 0x25));
    p.setColor(QPalette::AlternateBase, QColor(0x2C, 0x33, 0x3C));
    p.setColor(QPalette::Text, QColor(0xE4, 0xE8, 0xEE));
    p.setColor(QPalette::Button, QColor(0x33, 0x3A, 0x44));
    p.setColor(QPalette::ButtonText, QColor(0xE4, 0xE8, 0xEE));
    p.setColor(QPalette::Highlight, QColor(0x3A, 0x8F, 0xC9));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x33, 0x3A, 0x44));
    p.setColor(QPalette::ToolTipText, QColor(0xE4, 0xE8, 0xEE));
    p.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x93, 0x9E));
    p.setColor(QPalette::Link, QColor(0x9F, 0xCF, 0xEC));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6C, 0x74, 0x7E));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6C, 0x74, 0x7E));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6C, 0x74, 0x7E));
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

    int styleHint(StyleHint Hint, const QStyleOption *Option, const QWidget *Widget,
                  QStyleHintReturn *Return) const override
    {
        // Disabled texts are etched with a light shadow, which on the dark look reads
        // as enabled text: they are drawn flat in the disabled colour there.
        if (m_dark && Hint == SH_EtchDisabledText) return 0;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }

private:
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

void ApplyStudioLook(int ThemeIndex)
{
    const int look = ThemeIndex == 1 ? 1 : 0;
    if (look == activeLook) return;
    activeLook = look;
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new StudioStyle(fusion, look == 1));
    QApplication::setPalette(look == 1 ? darkPalette() : lightPalette());
    qApp->setStyleSheet(QString::fromLatin1(look == 1 ? DarkSheet : LightSheet));
}

int ActiveStudioLook() { return activeLook < 0 ? 0 : activeLook; }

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
