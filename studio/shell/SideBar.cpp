/*
 * Builds the side bar's frame with one clickable panel for each page and an exit panel, and turns
 * clicks on them into signals. m_targets maps each page panel to its page. It is the one table
 * behind the click handling, the active marking and the width fitting, so the exit panel, which is
 * not in it, takes part only in clicks. Active marking works through dynamic properties that the
 * look's style sheet selects on.
 */
#include "shell/SideBar.h"

#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioIcons.h"
#include "qvComp.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QStyle>

namespace Veltora::Studio {

SideBar::SideBar(QWidget *Parent, TqvGlyphsLayerManager *Glyphs) : QObject(Parent), m_glyphs(Glyphs)
{
    m_frame = NewNamed<QFrame>(Parent, "MultiView1");
    m_frame->setFixedWidth(128); // until fitWidth() knows the labels of every language
    QFrame *home = navigationPanel("NavigationHome", "LabelHOME", "HOME", TStudioIcon::Home, StudioPage::Welcome);
    QFrame *design =
            navigationPanel("NavigationDesign", "LabelDESIGN", "DESIGN", TStudioIcon::Design, StudioPage::Design);
    QFrame *code = navigationPanel("NavigationCode", "LabelCODE", "CODE", TStudioIcon::Code, StudioPage::Code);
    QFrame *settings = navigationPanel("NavigationSettings", "LabelSettings", "SETTINGS", TStudioIcon::Settings,
                                       StudioPage::Settings);
    QFrame *templates = navigationPanel("NavigationTemplates", "LabelTemplates", "TEMPLATES", TStudioIcon::Templates,
                                        StudioPage::Templates);
    // The exit panel has no label and no target, so it is never marked active and never measured.
    m_exit = navigationPanel("NavigationExit", nullptr, "", TStudioIcon::Exit, std::nullopt);
    // Only page panels glow; each glow starts disabled and showActive turns on the one for the
    // shown page.
    const std::pair<QFrame *, const char *> glows[] = {{home, "GlowHome"},
                                                       {design, "GlowDesign"},
                                                       {code, "GlowCode"},
                                                       {settings, "GlowSettings"},
                                                       {templates, "GlowTemplates"}};
    for (const auto &[panel, name] : glows) {
        auto *glow = new QGraphicsDropShadowEffect(panel);
        glow->setObjectName(QLatin1String(name));
        glow->setOffset(0, 0);
        glow->setBlurRadius(18);
        glow->setColor(QColor(0x02, 0x7B, 0xAC));
        glow->setEnabled(false);
        panel->setGraphicsEffect(glow);
    }
    VBox(m_frame, {home, design, code, settings, templates, nullptr, m_exit}, 8, 8);
}

QFrame *SideBar::navigationPanel(const char *Name, const char *LabelName, const char *Text, TStudioIcon Icon,
                                 std::optional<StudioPage> Target)
{
    QFrame *panel = NewNamed<QFrame>(m_frame, Name);
    panel->setProperty("navigation", true);
    panel->setCursor(Qt::PointingHandCursor);
    // Clicks on the panel reach eventFilter through this filter.
    panel->installEventFilter(this);
    auto *g = new TqvMultiLayerGlyph(panel);
    g->setObjectName(QLatin1String(Name) + QStringLiteral("Glyph"));
    g->setFixedSize(36, 36);
    // The image index is the icon's enum value.
    g->SetImageIndex(int(Icon));
    g->SetPathData(StudioIconPath(Icon));
    g->SetLayerManager(m_glyphs);
    QLabel *label = nullptr;
    if (LabelName) {
        label = NewNamed<QLabel>(panel, LabelName, QString::fromUtf8(Text));
        label->setAlignment(Qt::AlignCenter);
    }
    // Without a label, the panel's layout holds an empty item where the label would be.
    VBox(panel, {HBox(nullptr, {nullptr, g, nullptr}, 0), label ? TLayoutItem(label) : TLayoutItem(nullptr)}, 6, 2);
    // Only panels with a target enter m_targets, which the click handling, the active marking and
    // the width fitting all walk.
    if (Target) m_targets.insert(panel, *Target);
    return panel;
}

void SideBar::showActive(std::optional<StudioPage> Visible)
{
    for (auto it = m_targets.constBegin(); it != m_targets.constEnd(); ++it) {
        QFrame *panel = it.key();
        // A Visible of nullopt leaves every panel inactive.
        const bool active = Visible == it.value();
        panel->setProperty("navigationActive", active);
        // Style sheets do not react to a change in a dynamic property by themselves; unpolishing
        // and polishing again makes the selectors on "navigationActive" apply.
        panel->style()->unpolish(panel);
        panel->style()->polish(panel);
        if (panel->graphicsEffect()) panel->graphicsEffect()->setEnabled(active);
        // Bold by the look's style sheet, so that a change of look keeps it on the shown page.
        if (auto *label = panel->findChild<QLabel *>()) {
            label->setProperty("activePage", active);
            label->style()->unpolish(label);
            label->style()->polish(label);
        }
    }
}

void SideBar::fitWidth(const TqvCustomLang *Lang)
{
    // The frame's margins, a panel's border and padding (the look's style sheet) and the
    // panel's own margins, on both sides.
    constexpr int Around = 2 * (8 + 3 + 6);
    int widest = 0;
    for (auto it = m_targets.constBegin(); it != m_targets.constEnd(); ++it) {
        const QLabel *label = it.key()->findChild<QLabel *>();
        if (!label) continue;
        // Measured in bold because the active page's label is shown bold.
        QFont bold = label->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        QStringList texts{label->text()};
        // Languages are counted from 1. Without Lang, only the current texts are measured.
        for (int n = 1; Lang && n <= Lang->NumOfLanguages(); ++n)
            texts << Lang->GetStringValue(Lang->OtherStrings(), label->objectName() + QStringLiteral(".Text"), n);
        for (const QString &text : std::as_const(texts)) widest = qMax(widest, metrics.horizontalAdvance(text));
    }
    m_frame->setFixedWidth(qMax(widest + Around, 36 + Around));
}

bool SideBar::eventFilter(QObject *Watched, QEvent *Event)
{
    // A click counts on release. Returning true stops the event from going further once it has
    // been handled.
    if (Event->type() == QEvent::MouseButtonRelease) {
        auto *frame = qobject_cast<QFrame *>(Watched);
        // The exit panel is checked first because it is not in m_targets.
        if (frame && frame == m_exit) {
            Q_EMIT exitRequested();
            return true;
        }
        if (frame && m_targets.contains(frame)) {
            Q_EMIT pageRequested(m_targets.value(frame));
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace Veltora::Studio
