/*
 * Builds and refreshes one row of the multi-resolution image editor: a framed preview, the pixel
 * size, the scale text, the "1x" radio button and a file name edit with a browse button, laid out
 * on a two-row grid. The constructor creates the widgets with placeholder texts. UpdateUIByBitmap
 * first clears the row, then fills it from the item when it holds a non-empty bitmap. Labels are
 * translated only once ParentEditor is set.
 */
#include "editors/_VeltoraFrameMultiResBitmapItem.h"

#include "app/FormBuilding.h"
#include "app/StudioText.h"
#include "editors/_VeltoraMultiResBitmapEditor.h"
#include "qvLngLnk.h"
#include "rtl/Graphics.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

// Three decimals, so a scale of 1.5 gives "x 1.500"; two scales that differ only past the third
// decimal give the same text.
QString BitmapScaleText(double Scale) { return QStringLiteral("x %1").arg(Scale, 0, 'f', 3); }

TFrameMultiResBitmapItem::TFrameMultiResBitmapItem(QWidget *parent) : QFrame(parent)
{
    setFixedHeight(RowHeight);
    RectangleOnImage = NewNamed<QFrame>(this, "RectangleOnImage");
    // The preview frame is 8 pixels smaller than the row (52 for RowHeight 60), so with the grid's
    // 2-pixel top and bottom margins it fits inside the row's fixed height.
    RectangleOnImage->setFixedSize(RowHeight - 8, RowHeight - 8);
    RectangleOnImage->setFrameShape(QFrame::StyledPanel);
    PreviewImage = NewNamed<QLabel>(RectangleOnImage, "PreviewImage");
    PreviewImage->setAlignment(Qt::AlignCenter);
    VBox(RectangleOnImage, {PreviewImage}, 1);
    SizeLabel = NewNamed<QLabel>(this, "SizeLabel", QStringLiteral("Size:"));
    ImageSize = NewNamed<QLabel>(this, "ImageSize", QStringLiteral("0 x 0"));
    labelScaleValue = NewNamed<QLabel>(this, "labelScaleValue", QStringLiteral("x 0"));
    RadioBtnScalex1 = NewNamed<QRadioButton>(this, "RadioBtnScalex1", QStringLiteral("1x"));
    // Each row's radio button stands alone: the editor decides which one is checked.
    RadioBtnScalex1->setAutoExclusive(false);
    FileNameLabel = NewNamed<QLabel>(this, "FileNameLabel", QStringLiteral("File:"));
    FileNameEdit = NewNamed<QLineEdit>(this, "FileNameEdit");
    ButtonSelectFile = NewNamed<QToolButton>(this, "ButtonSelectFile");
    ButtonSelectFile->setText(QStringLiteral("..."));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(10);
    grid->addWidget(RectangleOnImage, 0, 0, 2, 1);
    grid->addWidget(SizeLabel, 0, 1);
    grid->addWidget(ImageSize, 0, 2);
    grid->addWidget(labelScaleValue, 0, 3);
    grid->addWidget(RadioBtnScalex1, 0, 4, 1, 2, Qt::AlignRight);
    grid->addWidget(FileNameLabel, 1, 1);
    grid->addWidget(FileNameEdit, 1, 2, 1, 3);
    grid->addWidget(ButtonSelectFile, 1, 5);
    // Column 3, the scale text, takes the spare width, which pushes the radio button to the right
    // edge.
    grid->setColumnStretch(3, 1);
}

void TFrameMultiResBitmapItem::UpdateUIByBitmap(const TFixedBitmapItem *Source, const QString &FileName)
{
    if (ParentEditor) {
        SizeLabel->setText(StudioText(ParentEditor->Lang, QStringLiteral("IDS_5"), QStringLiteral("Size:")));
        FileNameLabel->setText(StudioText(ParentEditor->Lang, QStringLiteral("IDS_7"), QStringLiteral("File:")));
    }
    // Clearing first means a null or empty item shows no values left over from the item shown
    // before.
    ImageSize->setText(QStringLiteral("0 x 0"));
    labelScaleValue->setText(QStringLiteral("x 0"));
    PreviewImage->clear();
    {
        const QSignalBlocker block(RadioBtnScalex1);
        RadioBtnScalex1->setChecked(false);
    }
    if (Source && !Source->Bitmap()->IsEmpty()) {
        const TBitmap *b = Source->Bitmap();
        {
            const QSignalBlocker block(RadioBtnScalex1);
            // Only an exact 1.0 checks the button; a scale of 0.999 leaves it clear.
            RadioBtnScalex1->setChecked(Source->Scale() == 1.0f);
        }
        ImageSize->setText(QStringLiteral("%1 x %2").arg(b->Width()).arg(b->Height()));
        labelScaleValue->setText(BitmapScaleText(Source->Scale()));
        // Small pictures at their own size, larger ones fitted into the row.
        const QSize box = RectangleOnImage->contentsRect().size();
        QPixmap pm = QPixmap::fromImage(b->Image());
        // For example, with a 50x50 box a 200x100 picture is shown at 50x25, while a 32x32 picture
        // keeps its own size.
        if (b->Height() >= RowHeight || b->Width() > box.width() || b->Height() > box.height())
            pm = pm.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        PreviewImage->setPixmap(pm);
    }
    // The blocker lasts to the end of the method, so setting the text fires no edit handler.
    const QSignalBlocker block(FileNameEdit);
    FileNameEdit->setText(FileName);
}
