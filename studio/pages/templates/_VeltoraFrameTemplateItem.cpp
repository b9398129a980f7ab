/*
 * A fixed-size tile that shows one template's picture and name on a background chosen by theme,
 * with three buttons that appear only while the pointer is over it. Select and Properties call
 * OnSelect and OnProperties with the template, when both are set. Delete asks for confirmation and
 * then calls OnDelete with the tile. Entering and leaving the tile switch the shadow and run two
 * animations that move the background. SetTemplate stores the item and Template2UI redraws from
 * it; CreateTemplateFrame returns a parentless tile already filled.
 */
#include "pages/templates/_VeltoraFrameTemplateItem.h"

#include "app/FormBuilding.h"
#include "app/ListFrameBackground.h"
#include "app/StudioIcons.h"
#include "app/StudioText.h"
#include "app/_VeltoraTemplates.h"
#include "dialogs/_VeltoraMessageDlg.h"
#include "qvLngLnk.h"

#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QToolButton>
#include <QVariantAnimation>

TFrameTemplateItem::TFrameTemplateItem(QWidget *Parent) : QFrame(Parent)
{
    setFixedSize(FrameWidth, FrameHeight);
    RectangleBackground = NewFrameBackground(this, ImageDarkBG, ImageLightBG, ShadowEffect);
    RectangleBackground->setCursor(Qt::ArrowCursor);

    LabelTemplateName = NewNamed<QLabel>(RectangleBackground, "LabelTemplateName");
    QFont bold = LabelTemplateName->font();
    bold.setBold(true);
    LabelTemplateName->setFont(bold);
    LayoutButtons = NewNamed<QWidget>(RectangleBackground, "LayoutButtons");
    const auto button = [this](const char *Name, TStudioIcon Icon, const char *Hint) {
        auto *b = NewNamed<QToolButton>(LayoutButtons, Name);
        b->setAutoRaise(true);
        // A nonzero theme index picks the other variant of the icon; the 32-pixel pixmap is shown
        // at 18 by 18.
        b->setIcon(QIcon(StudioIconPixmap(Icon, 32, LibraryThemeIndex() != 0)));
        b->setIconSize(QSize(18, 18));
        b->setToolTip(QString::fromUtf8(Hint));
        return b;
    };
    SpeedButtonSelect = button("SpeedButtonSelect", TStudioIcon::Add, "Add to Project");
    SpeedButtonProperties = button("SpeedButtonProperties", TStudioIcon::ProjectSettings, "Properties");
    SpeedButtonDelete = button("SpeedButtonDelete", TStudioIcon::Delete, "Delete");
    HBox(LayoutButtons, {SpeedButtonSelect, SpeedButtonProperties, SpeedButtonDelete}, 0, 0);
    // Stays hidden until hover shows it through updateActions.
    LayoutButtons->hide();
    ImageTemplate = NewNamed<QLabel>(RectangleBackground, "ImageTemplate");
    ImageTemplate->setAlignment(Qt::AlignCenter);
    ImageTemplate->setFixedHeight(PictureHeight);
    // Ignoring the width hint keeps a wide picture from widening the fixed-size tile.
    ImageTemplate->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    LabelTemplateName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    VBox(RectangleBackground, {HBox(nullptr, {LabelTemplateName, LayoutButtons}, 0, 4), ImageTemplate, nullptr}, 8, 4);
    LayoutButtons->setFixedHeight(24);
    // The label and the picture let mouse events through, so clicks and hover reach the background
    // underneath.
    for (QWidget *w : {static_cast<QWidget *>(LabelTemplateName), static_cast<QWidget *>(ImageTemplate)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The lift under the pointer: from 4, 4 to 2, 2 in 0.05 s, and back.
    const auto lift = [this](const char *Name, bool Horizontal) {
        // Each animation moves only one coordinate of the background's position; running backwards
        // returns it to 4.
        auto *a = new QVariantAnimation(this);
        a->setObjectName(QLatin1String(Name));
        a->setDuration(50);
        a->setStartValue(4.0);
        a->setEndValue(2.0);
        connect(a, &QVariantAnimation::valueChanged, this, [this, Horizontal](const QVariant &v) {
            QPoint p = RectangleBackground->pos();
            (Horizontal ? p.rx() : p.ry()) = qRound(v.toDouble());
            RectangleBackground->move(p);
        });
        return a;
    };
    FloatAnimationX = lift("FloatAnimationX", true);
    FloatAnimationY = lift("FloatAnimationY", false);

    connect(SpeedButtonSelect, &QToolButton::clicked, this, [this] {
        // Both of these do nothing without a template; Delete only needs its callback.
        if (OnSelect && FItem) OnSelect(FItem);
    });
    connect(SpeedButtonProperties, &QToolButton::clicked, this, [this] {
        if (OnProperties && FItem) OnProperties(this, FItem);
    });
    connect(SpeedButtonDelete, &QToolButton::clicked, this, [this] {
        // The question is only asked when a delete callback is set; a "No" leaves everything as it
        // was.
        if (OnDelete && ConfirmDelete()) OnDelete(this);
    });
    Adapt2AppSettings();

    Lang = new TVerbalixLinked(this);
    Lang->SetName(QStringLiteral("Verbalix_FrameTemplateItem"));
    LoadStudioFormTranslations(this, Lang);
}

void TFrameTemplateItem::Adapt2AppSettings()
{
    // A nonzero theme index selects the dark background; the light one otherwise.
    RectangleBackground->SetFillBitmap((LibraryThemeIndex() != 0 ? ImageDarkBG : ImageLightBG)->pixmap());
}

void TFrameTemplateItem::SetTemplate(TTooltipTemplateItem *Item)
{
    FItem = Item;
    Template2UI();
}

void TFrameTemplateItem::Template2UI()
{
    // A null template leaves what is shown unchanged.
    if (!FItem) return;
    QPixmap picture;
    // A path that is not an existing file leaves the picture null, and the image label is then
    // cleared.
    if (QFileInfo(FItem->TipImage()).isFile()) picture.load(FItem->TipImage());
    // The picture is scaled to fit within FrameWidth less 28 pixels by PictureHeight, keeping its
    // aspect ratio.
    const QSize room(FrameWidth - 28, PictureHeight);
    ImageTemplate->setPixmap(picture.isNull() ? QPixmap()
                                              : picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    LabelTemplateName->setText(FItem->TemplateName());
    setToolTip(FItem->Description());
    RectangleBackground->setToolTip(FItem->Description());
}

bool TFrameTemplateItem::ConfirmDelete()
{
    return OurMessageDialog(StudioText(Lang, QStringLiteral("IDS_0"),
                                       QStringLiteral("This will delete the selected template! Continue?")),
                            TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                            TMsgDlgBtn::mbNo) == mrYes;
}

void TFrameTemplateItem::enterEvent(QEnterEvent *Event)
{
    QFrame::enterEvent(Event);
    hover(true);
}

void TFrameTemplateItem::leaveEvent(QEvent *Event)
{
    QFrame::leaveEvent(Event);
    hover(false);
}

void TFrameTemplateItem::hover(bool Inside)
{
    // Only a real change restarts the animations, so repeated enter events do not jitter the tile.
    if (Inside != FHovered) {
        FHovered = Inside;
        ShadowEffect->setEnabled(Inside);
        for (QVariantAnimation *a : {FloatAnimationX, FloatAnimationY}) {
            a->stop();
            a->setDirection(Inside ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
            a->start();
        }
    }
    updateActions();
}

void TFrameTemplateItem::updateActions() { LayoutButtons->setVisible(FHovered); }

TFrameTemplateItem *CreateTemplateFrame(TTooltipTemplateItem *Item)
{
    auto *frame = new TFrameTemplateItem(nullptr);
    // The object name is cleared; the caller gives the tile its parent.
    frame->setObjectName(QString());
    frame->SetTemplate(Item);
    return frame;
}
