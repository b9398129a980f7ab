/*
 * Builds one clickable list entry for a file: a textured background holding an icon, a bold file
 * name, a middle-elided full path and an action button. Clicks on the background and on the button
 * hand the stored file name to OnClick and OnAction, and nothing happens while either is unset.
 * SetFileName fills the labels and tooltips; SetIcons picks pixmaps for the current theme. A
 * resize that changes the inner size rebuilds both textures, and a resize or a theme change
 * reapplies the one matching the theme.
 */
#include "frames/_VeltoraFrameFileItem.h"

#include "app/ElidedLabel.h"
#include "app/FormBuilding.h"
#include "app/ListFrameBackground.h"
#include "app/StudioIcons.h"

#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QToolButton>

TFrameFileItem::TFrameFileItem(QWidget *Parent) : QFrame(Parent)
{
    resize(FrameWidth, FrameHeight);
    // The height is fixed while the width grows with the list, never below the minimum.
    setFixedHeight(FrameHeight);
    setMinimumWidth(MinimumFrameWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    RectangleBackground = NewFrameBackground(this, ImageDarkBG, ImageLightBG, ShadowEffect);

    GlyphFileIcon = NewNamed<QLabel>(RectangleBackground, "GlyphFileIcon");
    GlyphFileIcon->setFixedSize(32, 32);
    LabelFileName = NewNamed<TElidedLabel>(RectangleBackground, "LabelFileName");
    QFont bold = LabelFileName->font();
    bold.setBold(true);
    LabelFileName->setFont(bold);
    // A long path keeps its start and its file name.
    LabelFilePath = NewNamed<TElidedLabel>(RectangleBackground, "LabelFilePath", Qt::ElideMiddle);
    LabelFilePath->setEnabled(false);
    // The labels let mouse events through, so hover and clicks over them reach the background.
    for (QLabel *l : {GlyphFileIcon, static_cast<QLabel *>(LabelFileName), static_cast<QLabel *>(LabelFilePath)})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    SpeedButtonFrameAction = NewNamed<QToolButton>(RectangleBackground, "SpeedButtonFrameAction");
    SpeedButtonFrameAction->setAutoRaise(true);
    SpeedButtonFrameAction->setIconSize(QSize(20, 20));
    SpeedButtonFrameAction->setFixedSize(30, 30);
    HBox(RectangleBackground,
         {GlyphFileIcon, VBox(nullptr, {nullptr, LabelFileName, LabelFilePath, nullptr}, 0, 2), SpeedButtonFrameAction},
         6, 8);
    // The hover state switches the drop shadow on and off.
    connect(RectangleBackground, &TLibraryItemBackground::Hovered, ShadowEffect, &QGraphicsEffect::setEnabled);
    connect(RectangleBackground, &TLibraryItemBackground::Clicked, this, [this] {
        if (OnClick) OnClick(FFileName);
    });
    connect(SpeedButtonFrameAction, &QToolButton::clicked, this, [this] {
        if (OnAction) OnAction(FFileName);
    });
    FOnThemeChanged = [this] { ThemeChanged(); };
    Adapt2AppSettings();
}

void TFrameFileItem::SetIcons(TStudioIcon FileIcon, TStudioIcon ActionIcon)
{
    // Theme index 0 selects the light pixmaps; any other index selects the dark ones.
    const bool dark = LibraryThemeIndex() != 0;
    GlyphFileIcon->setPixmap(StudioIconPixmap(FileIcon, 32, dark));
    SpeedButtonFrameAction->setIcon(QIcon(StudioIconPixmap(ActionIcon, 32, dark)));
}

void TFrameFileItem::SetFileName(const QString &FileName)
{
    FFileName = FileName;
    LabelFileName->SetFullText(QFileInfo(FileName).fileName());
    LabelFilePath->SetFullText(FileName);
    // The hint shows the whole name of a shortened entry.
    setToolTip(FileName);
    RectangleBackground->setToolTip(FileName);
    // The full name is also stored as the background's TagString property.
    RectangleBackground->setProperty("TagString", FileName);
}

void TFrameFileItem::resizeEvent(QResizeEvent *Event)
{
    QFrame::resizeEvent(Event);
    // The background and its textures follow the width the list gives.
    const QRect inner = rect().adjusted(4, 4, -4, -4);
    // An unchanged size skips regenerating both textures.
    if (inner.size() == RectangleBackground->size()) return;
    RectangleBackground->setGeometry(inner);
    ImageDarkBG->setPixmap(FrameBackgroundTexture(true, inner.size()));
    ImageLightBG->setPixmap(FrameBackgroundTexture(false, inner.size()));
    Adapt2AppSettings();
}

void TFrameFileItem::Adapt2AppSettings()
{
    RectangleBackground->SetFillBitmap((LibraryThemeIndex() != 0 ? ImageDarkBG : ImageLightBG)->pixmap());
}

void TFrameFileItem::ThemeChanged() { Adapt2AppSettings(); }
