#pragma once
// The "Edit multi-resolution image" dialog: one row per picture of a multi-resolution
// bitmap with its size, scale and source file. Pictures come from files, the clipboard
// or a small built-in set; marking a row as the 1x picture recomputes every scale from
// the pixel widths. The dialog edits a copy and writes back only on OK.

#include "app/_VeltoraDialogTemplate.h"

#include <QHash>
#include <QImage>
#include <QList>

class QAction;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QToolButton;
class TqvCustomLang;
class TFixedBitmapItem;
class TFixedMultiResBitmap;
class TFrameMultiResBitmapItem;

class TfrmVeltoraEditMultiResBmp final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    explicit TfrmVeltoraEditMultiResBmp(QWidget *parent = nullptr);
    ~TfrmVeltoraEditMultiResBmp() override;
    // The remembered size, preview width and preview scale; separate from
    // construction so forms build offscreen without settings.
    void FormCreate();
    // Stores the size, preview width and preview scale into the settings.
    void FormClose();

    TFixedMultiResBitmap *EditBitmap() const { return FEditBitmap; }
    // The source file of an item of the working copy ("" when none).
    QString ItemFileName(const TFixedBitmapItem *Item) const { return FFileNames.value(Item); }

    void FillBitmapItems(const TFixedMultiResBitmap *B);
    QListWidgetItem *AddBitmapItem(TFixedBitmapItem *Item);
    QListWidgetItem *AddNewListItem();
    void UpdateListItemByBitmapItem(QListWidgetItem *ListItem, TFixedBitmapItem *Item);
    void UpdatePreview();
    // The row's item takes FileName; a regular image file within the size limits is
    // loaded and scaled against the 1x item. Report shows why a file was not loaded.
    bool UpdateItemBitmapFromFile(QListWidgetItem *ListItem, const QString &FileName, bool Report = true);
    void ClipboardBmpSurface2BitmapItem(const QImage &Surface, QListWidgetItem *ListItem);
    // Rescales every item so that one of Size's width is 1x; false (nothing changed)
    // for a width of 0 or when the user declines to lose pictures of colliding scales.
    bool Set1xScaleBySize(const QSize &Size);
    void FillRepoImages();
    // The built-in image Index replaces every item.
    void UseRepoImage(int Index);

    // The actions' work once the file is chosen or the question answered.
    bool AddBitmapFromFile(const QString &FileName);
    bool AddBitmapFromImage(const QImage &Image);
    void DeleteSelected();
    void ClearAll();
    void ClearFileNames();
    void Scalex1CheckClick(TFrameMultiResBitmapItem *Row);
    void SelectImageFile(TFrameMultiResBitmapItem *Row);
    void UpdateImageFileByEdit(TFrameMultiResBitmapItem *Row);

    TFrameMultiResBitmapItem *RowFrame(int Row) const;
    int RowCount() const;
    void UpdateActions();

    QListWidget *ListBoxBitmapsList, *ListBoxRepoImages;
    QSplitter *SplitterMain;
    QGroupBox *PanelPreview;
    QDoubleSpinBox *SpinBoxScalePreview;
    QLabel *LabelScaleValue, *ImagePreview;
    QFrame *RectanglePreviewImage, *PopupRepositoryImages;
    QToolButton *SpeedButtonRepoPopup;
    QMenu *PopupImageList;
    QAction *ActionBitmapItemAdd, *ActionBitmapItemDelete, *ActionBitmapItemClear, *ActionBitmapItemAddFromRepo,
            *ActionBitmapItemClearFileName, *ActionBitmapItemPasteSelected, *ActionBitmapItemPasteNew;
    // The built-in images, in list order.
    QList<TFixedMultiResBitmap *> ImageListRepoImages;
    static const char *const RepoImageNames[6];

private:
    QString text(const char *Key, const char *English) const;
    bool ask(const char *Key, const char *English);
    TFrameMultiResBitmapItem *frameOf(QListWidgetItem *ListItem) const;
    QListWidgetItem *listItemOf(TFrameMultiResBitmapItem *Row) const;
    void listContextMenu(const QPoint &Pos);
    void reportScaleCollision(const TFixedBitmapItem *Item);
    void keepRowsWhole();

    TFixedMultiResBitmap *FEditBitmap;
    QHash<const TFixedBitmapItem *, QString> FFileNames;
    bool FDestroying = false;
};

// A picture from a file the user named: only a regular file, at most MaxImageFileBytes
// long and MaxImagePixels large; false with the reason in Error otherwise, worded in
// Lang's language (English without Lang).
bool LoadImageFileChecked(const QString &FileName, QImage &Image, QString *Error = nullptr,
                          TqvCustomLang *Lang = nullptr);
constexpr qint64 MaxImageFileBytes = 64LL * 1024 * 1024;
constexpr qint64 MaxImagePixels = 64LL * 1024 * 1024;
// The open dialog's filter of the images this system reads: all of them (described by
// AllImages), then each format.
QString BitmapCodecFilter(const QString &AllImages);

// Edits a copy of Bitmap; on OK assigns it back and answers true. Form, when given,
// is brought to the front afterwards.
bool EditMultiResBitmap(TFixedMultiResBitmap *Bitmap, QWidget *Form = nullptr);
