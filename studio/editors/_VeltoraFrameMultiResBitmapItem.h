#pragma once
// One row of the multi-resolution image editor: a preview of the item's picture, its
// pixel size and scale, the file it came from and the "1x" choice. The row has no
// translation component of its own: its labels come from the editor's.

#include <QFrame>

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TFixedBitmapItem;
class TfrmVeltoraEditMultiResBmp;

class TFrameMultiResBitmapItem final : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameMultiResBitmapItem(QWidget *parent = nullptr);

    // Shows Item (null: an empty row) with FileName as its source file; the change
    // handlers of the radio button and the file edit stay quiet meanwhile.
    void UpdateUIByBitmap(const TFixedBitmapItem *Item, const QString &FileName);

    TfrmVeltoraEditMultiResBmp *ParentEditor = nullptr;
    TFixedBitmapItem *Item = nullptr;

    QFrame *RectangleOnImage;
    QLabel *PreviewImage, *SizeLabel, *ImageSize, *labelScaleValue, *FileNameLabel;
    QRadioButton *RadioBtnScalex1;
    QLineEdit *FileNameEdit;
    QToolButton *ButtonSelectFile;

    static constexpr int RowHeight = 60;
};

// "x %.3f" of a scale, the key under which rows are told apart.
QString BitmapScaleText(double Scale);
