/*
 * Builds one row of the tooltip library: two hidden labels only store the dark and light textures,
 * and the background sits 2 pixels inside the frame with its shadow switched off. The background's
 * own Hovered signal drives hover, which switches the shadow and runs two animations that slide
 * the background to the frame's corner and back. The add glyph follows the shadow state through
 * ActionForGlyphUpdate. hideEvent puts everything back at rest, because a closing popup sends no
 * leave event. A click looks Tag up in the global intro-class registry and hands the class to
 * OnAddTip; the caller sets both Tag and OnAddTip.
 */
#include "frames/_VeltoraFrameTooltipLibraryItem.h"

#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioIcons.h"
#include "app/StudioLook.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QVariantAnimation>

namespace {
QPixmap backgroundTexture(bool Dark)
{
    // The texture is sized to the whole frame, not to the inset background.
    return FrameBackgroundTexture(Dark,
                                  QSize(TFrameTooltipLibraryItem::FrameWidth, TFrameTooltipLibraryItem::FrameHeight));
}
} // namespace

TFrameTooltipLibraryItem::TFrameTooltipLibraryItem(QWidget *Parent) : QFrame(Parent)
{
    setFixedSize(FrameWidth, FrameHeight);
    ImageDarkBG = NewNamed<QLabel>(this, "ImageDarkBG");
    ImageDarkBG->setPixmap(backgroundTexture(true));
    // The hidden labels only store pixmaps; Adapt2AppSettings copies one of them into the
    // background.
    ImageDarkBG->hide();
    ImageLightBG = NewNamed<QLabel>(this, "ImageLightBG");
    ImageLightBG->setPixmap(backgroundTexture(false));
    ImageLightBG->hide();

    RectangleBackground = NewNamed<TLibraryItemBackground>(this, "RectangleBackground");
    // The 2-pixel inset on each side leaves room for the lift toward 0,0 and for the shadow's
    // offset.
    RectangleBackground->setGeometry(2, 2, FrameWidth - 4, FrameHeight - 4);
    ShadowEffect3 = new QGraphicsDropShadowEffect(RectangleBackground);
    ShadowEffect3->setObjectName(QStringLiteral("ShadowEffect3"));
    ShadowEffect3->setBlurRadius(10);
    ShadowEffect3->setOffset(2, 2);
    ShadowEffect3->setColor(QColor(0, 0, 0, 110));
    // The shadow stays off until the pointer is over the row; ActionForGlyphUpdate reads this flag
    // as the hover state.
    ShadowEffect3->setEnabled(false);
    RectangleBackground->setGraphicsEffect(ShadowEffect3);

    GlyphTooltipImage = NewNamed<QLabel>(RectangleBackground, "GlyphTooltipImage");
    GlyphTooltipImage->setFixedSize(48, 48);
    LabelTooltipName = NewNamed<QLabel>(RectangleBackground, "LabelTooltipName");
    QFont bold = LabelTooltipName->font();
    bold.setBold(true);
    LabelTooltipName->setFont(bold);
    LabelTooltipDescription = NewNamed<QLabel>(RectangleBackground, "LabelTooltipDescription");
    // A disabled label is drawn in the style's greyed-out text colour.
    LabelTooltipDescription->setEnabled(false);
    GlyphAdd = new TqvMultiLayerGlyph(RectangleBackground);
    GlyphAdd->setObjectName(QStringLiteral("GlyphAdd"));
    GlyphAdd->setFixedSize(24, 24);
    GlyphAdd->SetImageIndex(int(TStudioIcon::Add));
    GlyphAdd->SetPathData(StudioIconPath(TStudioIcon::Add));
    GlyphAdd->SetLayerManager(MainGlyphsLayerManager());
    GlyphAdd->hide();
    // Every child lets the mouse through, so the background's Hovered and Clicked signals cover
    // the whole row.
    for (QWidget *w : {static_cast<QWidget *>(GlyphTooltipImage), static_cast<QWidget *>(LabelTooltipName),
                       static_cast<QWidget *>(LabelTooltipDescription), static_cast<QWidget *>(GlyphAdd)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    HBox(RectangleBackground,
         {GlyphTooltipImage, VBox(nullptr, {nullptr, LabelTooltipName, LabelTooltipDescription, nullptr}, 0, 2),
          GlyphAdd},
         6, 10);

    // The lift under the pointer: 2 units left and up in 0.05 s, and back.
    const auto lift = [this](const char *Name, bool Horizontal) {
        auto *a = new QVariantAnimation(this);
        a->setObjectName(QLatin1String(Name));
        a->setDuration(50);
        a->setStartValue(0.0);
        // Each value is added to the rest position of 2: 0 keeps 2, -2 gives 0, and -1 halfway
        // gives 1.
        a->setEndValue(-2.0);
        connect(a, &QVariantAnimation::valueChanged, this, [this, Horizontal](const QVariant &v) {
            QPoint p = RectangleBackground->pos();
            (Horizontal ? p.rx() : p.ry()) = 2 + qRound(v.toDouble());
            RectangleBackground->move(p);
        });
        return a;
    };
    FloatAnimationX = lift("FloatAnimationX", true);
    FloatAnimationY = lift("FloatAnimationY", false);
    // Hover comes from the background's signal, not from this frame's enter and leave events.
    connect(RectangleBackground, &TLibraryItemBackground::Hovered, this, &TFrameTooltipLibraryItem::hover);
    connect(RectangleBackground, &TLibraryItemBackground::Clicked, this,
            &TFrameTooltipLibraryItem::RectangleBackgroundClick);

    // Callers that hold only a plain callback reach ThemeChanged through this.
    FOnThemeChanged = [this] { ThemeChanged(); };
    Adapt2AppSettings();
}

TFrameTooltipLibraryItem::~TFrameTooltipLibraryItem() = default;

void TFrameTooltipLibraryItem::Adapt2AppSettings()
{
    const int theme = LibraryThemeIndex();
    RectangleBackground->SetFillBitmap((theme != 0 ? ImageDarkBG : ImageLightBG)->pixmap());
}

void TFrameTooltipLibraryItem::ThemeChanged() { Adapt2AppSettings(); }

void TFrameTooltipLibraryItem::hover(bool Inside)
{
    // The shadow's enabled flag doubles as the hover state for the glyph.
    ShadowEffect3->setEnabled(Inside);
    for (QVariantAnimation *a : {FloatAnimationX, FloatAnimationY}) {
        a->stop();
        a->setDirection(Inside ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
        a->start();
    }
    ActionForGlyphUpdate();
}

void TFrameTooltipLibraryItem::hideEvent(QHideEvent *Event)
{
    // The popup closed under the pointer: no leave event comes, so the lift ends here.
    for (QVariantAnimation *a : {FloatAnimationX, FloatAnimationY}) a->stop();
    // Stopping alone could leave the background partway through the lift; this puts it back at its
    // rest position.
    RectangleBackground->move(2, 2);
    ShadowEffect3->setEnabled(false);
    ActionForGlyphUpdate();
    QFrame::hideEvent(Event);
}

void TFrameTooltipLibraryItem::ActionForGlyphUpdate()
{
    // isVisible is false while the frame itself is not shown, so the layer manager below is
    // refreshed only on a visible row.
    GlyphAdd->setVisible(ShadowEffect3->isEnabled());
    // MainGlyphsLayerManager may return null, and is tested before it is used.
    if (GlyphAdd->isVisible() && MainGlyphsLayerManager()) GlyphAdd->SetLayerManager(MainGlyphsLayerManager());
}

void TFrameTooltipLibraryItem::RectangleBackgroundClick()
{
    const TIntroTooltipClassesRepository &registry = GlobalRegisteredIntroClasses();
    // A Tag outside the registry, including the default -1, yields a default class, which the
    // final test treats as no kind.
    const TBaseToolTipObjectClass tipClass =
            Tag >= 0 && Tag < registry.Count() ? registry.GetClassInfos(Tag).TipClass : TBaseToolTipObjectClass();
    // The shadow and glyph go off before OnAddTip runs, whatever the lookup found.
    ShadowEffect3->setEnabled(false);
    GlyphAdd->hide();
    if (tipClass && OnAddTip) OnAddTip(tipClass);
}
