/*
 * Builds a template tile: a themed background holding the bold name, a hidden row of three
 * buttons, and a fixed-height preview picture, plus two animations that move the background.
 * SetTemplate attaches an item and fills the picture, name and hint through Template2UI. Entering
 * and leaving the frame call hover, which switches the shadow, runs both animations forward or
 * backward and shows the buttons only while the pointer is inside. The buttons do no work of their
 * own: they emit signals for the page, select and properties only while an item is attached,
 * delete only after the user confirms.
 */
#include "frames/_VeltoraFrameTemplateItem.h"

#include "app/ActionHints.h"
#include "app/FormBuilding.h"
#include "app/ListFrameBackground.h"
#include "app/StudioIcons.h"
#include "app/StudioText.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraTemplates.h"
#include "qvLngLnk.h"

#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QToolButton>
#include <QVariantAnimation>

TFrameTemplateItem::TFrameTemplateItem(QWidget *Parent) : QFrame(Parent)
{
    // The tile never resizes, and Template2UI scales the picture to a width worked out from
    // FrameWidth on that basis.
    setFixedSize(FrameWidth, FrameHeight);
    // NewFrameBackground is given the two theme labels and the shadow to set up; Adapt2AppSettings
    // and hover rely on all three afterwards.
    m_background = NewFrameBackground(this, m_darkBackground, m_lightBackground, m_shadow);
    m_background->setCursor(Qt::ArrowCursor);

    m_name = NewNamed<QLabel>(m_background, "LabelTemplateName");
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_buttons = NewNamed<QWidget>(m_background, "LayoutButtons");
    const auto button = [this](const char *Name, TStudioIcon Icon, const char *Hint) {
        auto *b = NewNamed<QToolButton>(m_buttons, Name);
        b->setAutoRaise(true);
        // The icons are drawn once, for the theme at construction time; Adapt2AppSettings later
        // swaps only the background bitmap, not these icons.
        b->setIcon(QIcon(StudioIconPixmap(Icon, 32, LibraryThemeIndex() != 0)));
        b->setIconSize(QSize(18, 18));
        // Each hint holds a short part and a long part, split by '|'.
        b->setToolTip(QString::fromUtf8(Hint));
        ShowBothHintParts(b);
        return b;
    };
    QToolButton *select = button("SpeedButtonSelect", TStudioIcon::Add,
                                 "Add to Project|Add the selected template to the current project");
    QToolButton *properties = button("SpeedButtonProperties", TStudioIcon::ProjectSettings,
                                     "Properties|Configure properties of the selected template");
    QToolButton *remove = button("SpeedButtonDelete", TStudioIcon::Delete, "Delete|Delete the selected template");
    HBox(m_buttons, {select, properties, remove}, 0, 0);
    // The buttons stay hidden until the pointer enters (see updateActions).
    m_buttons->hide();
    m_picture = NewNamed<QLabel>(m_background, "ImageTemplate");
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFixedHeight(PictureHeight);
    // An Ignored width keeps a wide pixmap from pushing the layout past the fixed tile width.
    m_picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    VBox(m_background, {HBox(nullptr, {m_name, m_buttons}, 0, 4), m_picture, nullptr}, 8, 4);
    m_buttons->setFixedHeight(24);
    // The labels let the mouse through, so the background under them gets the pointer and shows
    // the description hint.
    for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_picture)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The lift under the pointer: from 4, 4 to 2, 2 in 0.05 s, and back.
    const auto lift = [this](const char *Name, bool Horizontal) {
        auto *a = new QVariantAnimation(this);
        a->setObjectName(QLatin1String(Name));
        a->setDuration(50);
        a->setStartValue(4.0);
        // Forward runs from 4 to 2 and lifts the background 2 pixels up and left; halfway through,
        // the value 3 puts it at 3.
        a->setEndValue(2.0);
        connect(a, &QVariantAnimation::valueChanged, this, [this, Horizontal](const QVariant &v) {
            QPoint p = m_background->pos();
            (Horizontal ? p.rx() : p.ry()) = qRound(v.toDouble());
            m_background->move(p);
        });
        return a;
    };
    m_liftX = lift("FloatAnimationX", true);
    m_liftY = lift("FloatAnimationY", false);

    connect(select, &QToolButton::clicked, this, [this] {
        // With no item attached, select and properties do nothing; delete still emits once
        // confirmed, because it passes the tile rather than the item.
        if (m_item) Q_EMIT selectRequested(m_item);
    });
    connect(properties, &QToolButton::clicked, this, [this] {
        if (m_item) Q_EMIT propertiesRequested(this, m_item);
    });
    connect(remove, &QToolButton::clicked, this, [this] {
        if (confirmDelete()) Q_EMIT deleteRequested(this);
    });
    // Runs only once the background and both theme labels exist.
    Adapt2AppSettings();

    Lang = new TVerbalixLinked(this);
    Lang->SetName(QStringLiteral("Verbalix_FrameTemplateItem"));
    // Runs last, once every named child has been created.
    LoadStudioFormTranslations(this, Lang);
}

void TFrameTemplateItem::Adapt2AppSettings()
{
    // A non-zero theme index means the dark look.
    m_background->SetFillBitmap((LibraryThemeIndex() != 0 ? m_darkBackground : m_lightBackground)->pixmap());
}

void TFrameTemplateItem::SetTemplate(TTooltipTemplateItem *Item)
{
    // Item is stored as given; a null Item makes Template2UI return early, so the old picture and
    // name stay on screen.
    m_item = Item;
    Template2UI();
}

void TFrameTemplateItem::Template2UI()
{
    if (!m_item) return;
    QPixmap picture;
    // A missing path, or one that is not a file, leaves the pixmap null, and the picture label is
    // then cleared.
    if (QFileInfo(m_item->TipImage()).isFile()) picture.load(m_item->TipImage());
    // The room is 300 by 132: a 600 by 300 image keeps its aspect ratio and is scaled to 264 by
    // 132.
    const QSize room(FrameWidth - 28, PictureHeight);
    m_picture->setPixmap(picture.isNull() ? QPixmap()
                                          : picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_name->setText(m_item->TemplateName());
    setToolTip(m_item->Description());
    // The background covers the frame and receives the pointer, so it carries the hint too.
    m_background->setToolTip(m_item->Description());
}

bool TFrameTemplateItem::confirmDelete()
{
    // No is the default button, so pressing Enter straight away declines the delete.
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
    // Repeated calls in the same state do not restart the animations; the buttons are still
    // updated.
    if (Inside != m_hovered) {
        m_hovered = Inside;
        m_shadow->setEnabled(Inside);
        for (QVariantAnimation *a : {m_liftX, m_liftY}) {
            // Stopping first lets a reversal restart the animation cleanly when it was still
            // running.
            a->stop();
            a->setDirection(Inside ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
            a->start();
        }
    }
    updateActions();
}

void TFrameTemplateItem::updateActions() { m_buttons->setVisible(m_hovered); }

TFrameTemplateItem *CreateTemplateFrame(TTooltipTemplateItem *Item)
{
    // The tile has no parent; the caller takes ownership, for example by placing it in a layout.
    auto *frame = new TFrameTemplateItem(nullptr);
    frame->setObjectName(QString());
    frame->SetTemplate(Item);
    return frame;
}
