#include "frames/_VeltoraFrameFileItem.h"

#include "app/FormBuilding.h"
#include "app/ListFrameBackground.h"
#include "app/StudioIcons.h"

#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QToolButton>

TFrameFileItem::TFrameFileItem(QWidget *Parent) : QFrame(Parent)
{
    setFixedSize(FrameWidth, FrameHeight);
    RectangleBackground = NewFrameBackground(this, ImageDarkBG, ImageLightBG, ShadowEffect);

    GlyphFileIcon = NewNamed<QLabel>(RectangleBackground, "GlyphFileIcon");
    GlyphFileIcon->setFixedSize(32, 32);
    LabelFileName = NewNamed<QLabel>(RectangleBackground, "LabelFileName");
    QFont bold = LabelFileName->font();
    bold.setBold(true);
    LabelFileName->setFont(bold);
    LabelFilePath = NewNamed<QLabel>(RectangleBackground, "LabelFilePath");
    LabelFilePath->setEnabled(false);
    for (QLabel *l : {GlyphFileIcon, LabelFileName, LabelFilePath}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    SpeedButtonFrameAction = NewNamed<QToolButton>(RectangleBackground, "SpeedButtonFrameAction");
    SpeedButtonFrameAction->setAutoRaise(true);
    SpeedButtonFrameAction->setIconSize(QSize(20, 20));
    SpeedButtonFrameAction->setFixedSize(30, 30);
    HBox(RectangleBackground,
         {GlyphFileIcon, VBox(nullptr, {nullptr, LabelFileName, LabelFilePath, nullptr}, 0, 2), SpeedButtonFrameAction},
         6, 8);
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
    const bool dark = LibraryThemeIndex() != 0;
    GlyphFileIcon->setPixmap(StudioIconPixmap(FileIcon, 32, dark));
    SpeedButtonFrameAction->setIcon(QIcon(StudioIconPixmap(ActionIcon, 32, dark)));
}

void TFrameFileItem::SetFileName(const QString &FileName)
{
    FFileName = FileName;
    LabelFileName->setText(QFileInfo(FileName).fileName());
    // Long paths are shortened in the middle; the hint shows the whole name.
    LabelFilePath->setText(
            LabelFilePath->fontMetrics().elidedText(FileName, Qt::ElideMiddle, FrameWidth - 8 - 32 - 30 - 40));
    setToolTip(FileName);
    RectangleBackground->setToolTip(FileName);
    RectangleBackground->setProperty("TagString", FileName);
}

void TFrameFileItem::Adapt2AppSettings()
{
    RectangleBackground->SetFillBitmap((LibraryThemeIndex() != 0 ? ImageDarkBG : ImageLightBG)->pixmap());
}

void TFrameFileItem::ThemeChanged() { Adapt2AppSettings(); }
