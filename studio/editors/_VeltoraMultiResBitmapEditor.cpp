/*
 * Runs the dialog that edits a copy of a multi-resolution bitmap, one list row per picture, plus
 * the checked image-file loader and the open-dialog filter it uses. Each row's frame is bound to
 * one item of the copy (FEditBitmap), and FFileNames remembers each item's source file beside it.
 * Files, the clipboard and six drawn built-in images all feed pictures into that copy. Marking a
 * row as 1x rebuilds the whole copy and list from the pixel widths. EditMultiResBitmap is the
 * entry point: FormCreate, then Assign and FillBitmapItems, then the modal run, then FormClose,
 * and the copy is written back only on OK.
 */
#include "editors/_VeltoraMultiResBitmapEditor.h"

#include "app/FileFilters.h"
#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioSpinBox.h"
#include "app/StudioText.h"
#include "app/WindowPlacement.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "editors/_VeltoraFrameMultiResBitmapItem.h"
#include "inspector/InspectorValues.h"
#include "qvLngLnk.h"
#include "rtl/Graphics.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

#include <map>
#include <memory>

// Category for the loader's refusals; they go out at info level only, so they stay quiet unless
// that level is turned on for this category.
Q_LOGGING_CATEGORY(lcBitmapEditor, "veltora.studio.bitmapeditor")

const char *const TfrmVeltoraEditMultiResBmp::RepoImageNames[6] = {"Lamp", "Help", "Info", "Warning", "Error", "Alert"};

// ---- files ------------------------------------------------------------------------------

bool LoadImageFileChecked(const QString &FileName, QImage &Image, QString *Error, TqvCustomLang *Lang)
{
    // Every refusal sets the optional Error and answers false, leaving Image untouched; Image is
    // assigned only once every check has passed.
    const auto fail = [Error](const QString &Why) {
        if (Error) *Error = Why;
        return false;
    };
    const auto reason = [Lang](const char *Key, const char *English) {
        return StudioText(Lang, QLatin1String(Key), QLatin1String(English));
    };
    // The checks run from cheapest to dearest: file kind and byte size, then the header's pixel
    // count, and only then the full decode.
    const QFileInfo info(FileName);
    // Devices, pipes and folders would block or mislead the reader.
    if (FileName.isEmpty() || !info.isFile()) return fail(reason("IDS_NotARegularFile", "not a regular file"));
    // The limit is strict: a file of exactly MaxImageFileBytes is still accepted.
    if (info.size() > MaxImageFileBytes) return fail(reason("IDS_FileTooLarge", "the file is too large"));
    QImageReader reader(FileName);
    const QSize size = reader.size();
    // The product is taken in qint64 so that large sides cannot overflow int. For example 8192 x
    // 8192 is exactly MaxImagePixels and passes, while 8193 x 8192 is refused before any pixel is
    // decoded.
    if (size.isValid() && qint64(size.width()) * size.height() > MaxImagePixels)
        return fail(reason("IDS_TooManyPixels", "the picture has too many pixels"));
    // The header may give no size (an invalid QSize), so the decoded picture is measured again
    // below.
    QImage image = reader.read();
    // The reader's reason is Qt's, in the studio's language.
    if (image.isNull()) return fail(reader.errorString());
    if (qint64(image.width()) * image.height() > MaxImagePixels)
        return fail(reason("IDS_TooManyPixels", "the picture has too many pixels"));
    Image = image;
    return true;
}

QString BitmapCodecFilter(const QString &AllImages)
{
    // The first entry lists every pattern under AllImages. For a pattern such as "*.png", mid(2)
    // drops the leading "*." and leaves "PNG" as that entry's title.
    const QStringList patterns = ImageFilePatterns();
    QStringList entries{FileFilterEntry(AllImages, patterns)};
    for (const QString &p : patterns) entries << FileFilterEntry(p.mid(2).toUpper(), {p});
    return entries.join(QLatin1Char('|'));
}

// ---- the built-in images ------------------------------------------------------------------

namespace {
// Drawn at 32 x 32 and 64 x 64: a round badge with a sign, or a lamp.
QImage drawRepoImage(int Index, int Size)
{
    // The picture starts premultiplied and transparent, so everything outside the drawn shape
    // stays see-through.
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are in a 32-unit square; at Size 64 the scale of 2 doubles every shape
    // and the text.
    p.scale(Size / 32.0, Size / 32.0);
    const QColor colours[] = {QColor(0xF5, 0xB7, 0x00), QColor(0x2E, 0x7D, 0xD2), QColor(0x1E, 0x88, 0xE5),
                              QColor(0xF9, 0xA8, 0x25), QColor(0xE5, 0x39, 0x35), QColor(0xD8, 0x43, 0x15)};
    // Index must be 0 to 5, because colours has exactly six entries and nothing here checks the
    // range.
    const QColor c = colours[Index];
    QFont font;
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    // Case 0 draws a lamp, case 3 a triangle, and every other index a filled circle with that
    // index's sign from signs.
    switch (Index) {
    case 0: { // Lamp
        p.setBrush(c);
        p.setPen(QPen(c.darker(140), 1.5));
        p.drawEllipse(QRectF(7, 3, 18, 18));
        p.setBrush(QColor(0x75, 0x75, 0x75));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(11, 21, 10, 7), 2, 2);
        return image;
    }
    case 3: { // Warning: a triangle
        QPainterPath t;
        t.moveTo(16, 2);
        t.lineTo(30, 29);
        t.lineTo(2, 29);
        t.closeSubpath();
        p.fillPath(t, c);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 8, 32, 22), Qt::AlignCenter, QStringLiteral("!"));
        return image;
    }
    default: {
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setPen(Qt::white);
        const char *signs[] = {"", "?", "i", "", "\xC3\x97", "!"};
        // The sign is drawn centred inside the circle's own rectangle.
        p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QString::fromUtf8(signs[Index]));
        return image;
    }
    }
}
} // namespace

// ---- the form ------------------------------------------------------------------------------

TfrmVeltoraEditMultiResBmp::TfrmVeltoraEditMultiResBmp(QWidget *parent)
    : TfrmVLDialogTemplate(parent), FEditBitmap(new TFixedMultiResBitmap(this))
{
    // The window title is set directly; the text helper and LoadDialogTranslations at the end
    // supply the translated strings.
    setWindowTitle(QStringLiteral("Edit multi-resolution image"));
    // Every action is also added to the dialog itself, so its shortcuts work anywhere in the
    // window and not only through the buttons and the menu.
    const auto newAction = [this](const char *Name, const char *Caption, const char *Hint) {
        QAction *a = NewNamed<QAction>(this, Name, QString::fromUtf8(Caption));
        a->setToolTip(QString::fromUtf8(Hint));
        addAction(a);
        return a;
    };
    ActionBitmapItemAdd = newAction("ActionBitmapItemAdd", "Add", "Add|Add new bitmap item from the file");
    ActionBitmapItemDelete = newAction("ActionBitmapItemDelete", "Delete", "Delete|Delete the selected bitmap item");
    ActionBitmapItemClear = newAction("ActionBitmapItemClear", "Clear", "Clear|Delete all bitmap items");
    ActionBitmapItemAddFromRepo = newAction("ActionBitmapItemAddFromRepo", "Use",
                                            "Predefined|Use an image from the predefined list of images");
    ActionBitmapItemClearFileName = newAction("ActionBitmapItemClearFileName", "Clear file names",
                                              "Clear file names|Remove all file names from the image items");
    ActionBitmapItemPasteSelected =
            newAction("ActionBitmapItemPasteSelected", "Paste to Selected",
                      "Paste to Selected|Paste the image from the Clipboard to the selected item.");
    ActionBitmapItemPasteNew = newAction("ActionBitmapItemPasteNew", "Paste New",
                                         "Paste new image|Paste a new image element from the Clipboard.");

    auto *toolbar = NewNamed<QWidget>(LayoutClient, "LayoutToolbar");
    const auto toolButton = [toolbar](const char *Name, QAction *A) {
        auto *b = NewNamed<QToolButton>(toolbar, Name);
        b->setDefaultAction(A);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    // This button is kept as a member because the built-in image popup is placed just below it.
    SpeedButtonRepoPopup = toolButton("SpeedButtonRepoPopup", ActionBitmapItemAddFromRepo);
    HBox(toolbar,
         {toolButton("SpeedButtonAdd", ActionBitmapItemAdd), toolButton("SpeedButtonDelete", ActionBitmapItemDelete),
          toolButton("SpeedButtonClear", ActionBitmapItemClear),
          toolButton("SpeedButtonPasteNew", ActionBitmapItemPasteNew),
          toolButton("SpeedButtonPasteSelected", ActionBitmapItemPasteSelected), SpeedButtonRepoPopup, nullptr},
         0);

    // The splitter holds the row list on the left and the preview panel on the right.
    SplitterMain = NewNamed<QSplitter>(LayoutClient, "SplitterMain", Qt::Horizontal);
    ListBoxBitmapsList = NewNamed<QListWidget>(SplitterMain, "ListBoxBitmapsList");
    ListBoxBitmapsList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Only one row can be current at a time, and Delete, Paste to Selected and the preview all act
    // on that row.
    ListBoxBitmapsList->setSelectionMode(QAbstractItemView::SingleSelection);
    PanelPreview = NewNamed<QGroupBox>(SplitterMain, "PanelPreview", QStringLiteral("Preview"));
    auto *labelScale = NewNamed<QLabel>(PanelPreview, "LabelScale", QStringLiteral("Scale:"));
    SpinBoxScalePreview = NewNamed<TStudioDoubleSpinBox>(PanelPreview, "SpinBoxScalePreview");
    // The range 0.1 to 25 bounds the preview scale; LabelScaleValue's reserved width is measured
    // for the top of that range.
    SpinBoxScalePreview->setRange(0.1, 25);
    SpinBoxScalePreview->setSingleStep(0.25);
    SpinBoxScalePreview->setValue(1);
    LabelScaleValue = NewNamed<QLabel>(PanelPreview, "LabelScaleValue", QStringLiteral("x 1"));
    // Room for the widest scale ("x 25.000000") so the row never moves nor cuts it; the panel
    // is never narrower than that row in the language shown.
    LabelScaleValue->setMinimumWidth(LabelScaleValue->fontMetrics().horizontalAdvance(QStringLiteral("x 25.000000")) +
                                     2);
    auto *scroll = NewNamed<QScrollArea>(PanelPreview, "ScrollBoxPreview");
    // The host widget lets the framed preview stay at its fixed size and centred while the scroll
    // area grows or shrinks.
    auto *scrollHost = new QWidget(scroll);
    RectanglePreviewImage = NewNamed<QFrame>(scrollHost, "RectanglePreviewImage");
    RectanglePreviewImage->setFrameShape(QFrame::Box);
    ImagePreview = NewNamed<QLabel>(RectanglePreviewImage, "ImagePreview");
    ImagePreview->setAlignment(Qt::AlignCenter);
    VBox(RectanglePreviewImage, {ImagePreview}, 4);
    // The preview frame stays hidden until UpdatePreview has a non-empty picture to show.
    RectanglePreviewImage->hide();
    VBox(scrollHost, {RectanglePreviewImage, nullptr}, 4)->setAlignment(RectanglePreviewImage, Qt::AlignHCenter);
    scroll->setWidget(scrollHost);
    scroll->setWidgetResizable(true);
    VBox(PanelPreview, {HBox(nullptr, {labelScale, SpinBoxScalePreview, LabelScaleValue, nullptr}, 0), scroll});
    SplitterMain->addWidget(ListBoxBitmapsList);
    SplitterMain->addWidget(PanelPreview);
    // With stretch factor 1 on the list, extra width goes to the rows; the preview panel cannot be
    // collapsed away.
    SplitterMain->setStretchFactor(0, 1);
    SplitterMain->setCollapsible(1, false);
    // The rows and the preview take the dialog's growth, not the tool or button strips.
    LayoutClient->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    toolbar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    SplitterMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    PopupRepositoryImages = NewNamed<QFrame>(this, "PopupRepositoryImages");
    // As a Qt::Popup, this frame closes on its own when the user clicks outside it.
    PopupRepositoryImages->setWindowFlags(Qt::Popup);
    PopupRepositoryImages->setFrameShape(QFrame::StyledPanel);
    auto *repoHeader = NewNamed<QLabel>(PopupRepositoryImages, "LabelRepoHeader", QStringLiteral(" Available images:"));
    ListBoxRepoImages = NewNamed<QListWidget>(PopupRepositoryImages, "ListBoxRepoImages");
    ListBoxRepoImages->setIconSize(QSize(32, 32));
    VBox(PopupRepositoryImages, {repoHeader, ListBoxRepoImages}, 2);
    PopupRepositoryImages->resize(200, 340);

    PopupImageList = NewNamed<QMenu>(this, "PopupImageList", QStringLiteral("Images:"));
    PopupImageList->addActions(
            {ActionBitmapItemAdd, ActionBitmapItemDelete, ActionBitmapItemClear, ActionBitmapItemClearFileName});
    PopupImageList->addSeparator();
    PopupImageList->addActions({ActionBitmapItemPasteNew, ActionBitmapItemPasteSelected});

    VBox(LayoutClient, {toolbar, SplitterMain}, 0);

    // Add runs only when the user picks a file; a cancelled dialog leaves the bitmap unchanged.
    connect(ActionBitmapItemAdd, &QAction::triggered, this, [this] {
        TFileDialogRequest request;
        request.Parent = this;
        request.Title = text("IDS_8", "Select an image file...");
        request.Filter = BitmapCodecFilter(text("IDS_AllImages", "All images"));
        const QString file = RunFileDialog(request);
        if (!file.isEmpty()) AddBitmapFromFile(file);
    });
    // Delete, Clear and Clear file names each ask first, and their default answer is No.
    connect(ActionBitmapItemDelete, &QAction::triggered, this, [this] {
        if (ask("IDS_2", "The selected image item will be deleted! Continue?")) DeleteSelected();
    });
    connect(ActionBitmapItemClear, &QAction::triggered, this, [this] {
        if (ask("IDS_0", "This will delete all image items! Continue?")) ClearAll();
    });
    connect(ActionBitmapItemClearFileName, &QAction::triggered, this, [this] {
        if (ask("IDS_1", "File name information for all image items will be deleted! Continue?")) ClearFileNames();
    });
    // Paste New sends a null image when the clipboard has none, and AddBitmapFromImage then does
    // nothing.
    connect(ActionBitmapItemPasteNew, &QAction::triggered, this,
            [this] { AddBitmapFromImage(QGuiApplication::clipboard()->image()); });
    connect(ActionBitmapItemPasteSelected, &QAction::triggered, this, [this] {
        if (QListWidgetItem *current = ListBoxBitmapsList->currentItem())
            ClipboardBmpSurface2BitmapItem(QGuiApplication::clipboard()->image(), current);
    });
    // The same action toggles the popup. A second trigger while it is shown just hides it, and
    // selection is cleared each time so a fresh click is needed.
    connect(ActionBitmapItemAddFromRepo, &QAction::triggered, this, [this] {
        ListBoxRepoImages->clearSelection();
        if (PopupRepositoryImages->isVisible()) {
            PopupRepositoryImages->hide();
            return;
        }
        PopupRepositoryImages->move(SpeedButtonRepoPopup->mapToGlobal(QPoint(0, SpeedButtonRepoPopup->height())));
        PopupRepositoryImages->show();
    });
    // The popup is hidden before the built-in image replaces all items.
    connect(ListBoxRepoImages, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) {
        PopupRepositoryImages->hide();
        UseRepoImage(ListBoxRepoImages->row(Item));
    });
    // Changing rows refreshes both the preview and which actions are enabled, because Delete and
    // Paste to Selected depend on a current row.
    connect(ListBoxBitmapsList, &QListWidget::currentRowChanged, this, [this] {
        UpdatePreview();
        UpdateActions();
    });
    // A click on the row that is already current emits no currentRowChanged, so the preview is
    // refreshed here too.
    connect(ListBoxBitmapsList, &QListWidget::itemClicked, this, [this] { UpdatePreview(); });
    connect(ListBoxBitmapsList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { listContextMenu(Pos); });
    connect(SpinBoxScalePreview, &QDoubleSpinBox::valueChanged, this, [this](double V) {
        // Six decimals match the "x 25.000000" width reserved above.
        LabelScaleValue->setText(QStringLiteral("x %1").arg(V, 0, 'f', 6));
        UpdatePreview();
    });
    // Paste actions follow the clipboard's contents live.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateActions(); });
    resize(512, 454);
    Veltora::Studio::KeepLeastSizeOnScreen(this, QSize(), Veltora::Studio::LeastSizeFrom::DesignAndLayout);
    // The built-in list is filled before UpdateActions so the first state shown is complete.
    FillRepoImages();
    UpdateActions();
    LoadDialogTranslations(false);
}

TfrmVeltoraEditMultiResBmp::~TfrmVeltoraEditMultiResBmp()
{
    // Set before the children go away, so a late currentRowChanged from the dying list does not
    // reach UpdatePreview.
    FDestroying = true;
    // The built-in bitmaps are created without a parent, so they are deleted here. FEditBitmap has
    // this dialog as parent and is not deleted here.
    qDeleteAll(ImageListRepoImages);
}

QString TfrmVeltoraEditMultiResBmp::text(const char *Key, const char *English) const
{
    // Key is looked up in the dialog's language, and English is the text used when no translation
    // is found.
    return StudioText(Lang, QLatin1String(Key), QString::fromUtf8(English));
}

bool TfrmVeltoraEditMultiResBmp::ask(const char *Key, const char *English)
{
    // True only for an explicit Yes; No, the default, or closing the box answers false.
    return OurMessageDialog(text(Key, English), TMsgDlgType::mtWarning,
                            TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo) == mrYes;
}

void TfrmVeltoraEditMultiResBmp::FormCreate()
{
    // Without application settings the construction defaults stay.
    TVeltoraAppSettings *app = StudioAppSettings();
    if (!app) return;
    const TMultiResBitmapEditorSettings *s = app->MultiResBitmapEditorSettings();
    // A width or height of zero or less means nothing was stored, so each side is restored on its
    // own.
    if (s->FormWidth() > 0) resize(s->FormWidth(), height());
    if (s->FormHeight() > 0) resize(width(), s->FormHeight());
    if (s->PanelPreviewWidth() > 0) {
        const int preview = qRound(s->PanelPreviewWidth());
        // The list gets what the preview leaves, but at least 80 pixels. For example, width 512
        // with a stored preview width of 200 gives sizes {312, 200}.
        SplitterMain->setSizes({qMax(80, width() - preview), preview});
    }
    if (s->PreviewScale() > 0) SpinBoxScalePreview->setValue(s->PreviewScale());
}

void TfrmVeltoraEditMultiResBmp::FormClose()
{
    // The popup is a separate top-level window, so it is hidden explicitly when the dialog closes.
    PopupRepositoryImages->hide();
    TVeltoraAppSettings *app = StudioAppSettings();
    if (!app) return;
    TMultiResBitmapEditorSettings *s = app->MultiResBitmapEditorSettings();
    s->SetFormWidth(width());
    s->SetFormHeight(height());
    s->SetPanelPreviewWidth(float(PanelPreview->width()));
    s->SetPreviewScale(float(SpinBoxScalePreview->value()));
}

void TfrmVeltoraEditMultiResBmp::FillRepoImages()
{
    // Refilling drops both the rows and the bitmaps they were made from, so calling it again does
    // not pile up old copies.
    ListBoxRepoImages->clear();
    qDeleteAll(ImageListRepoImages);
    ImageListRepoImages.clear();
    for (int i = 0; i < 6; ++i) {
        auto *bitmap = new TFixedMultiResBitmap();
        // Each built-in image has two items: scale 1 at 32 x 32 and scale 2 at 64 x 64, so
        // UseRepoImage always brings in both.
        for (int scale : {1, 2}) {
            TFixedBitmapItem *item = bitmap->Add();
            item->SetScale(float(scale));
            item->Bitmap()->SetImage(drawRepoImage(i, 32 * scale));
        }
        ImageListRepoImages.append(bitmap);
        // The icon comes from item 0, the 32 pixel picture, which matches the list's icon size.
        auto *row = new QListWidgetItem(QIcon(QPixmap::fromImage(bitmap->Items(0)->Bitmap()->Image())),
                                        QString::fromLatin1(RepoImageNames[i]), ListBoxRepoImages);
        row->setSizeHint(QSize(0, 50));
    }
}

// ---- rows ------------------------------------------------------------------------------------

int TfrmVeltoraEditMultiResBmp::RowCount() const { return ListBoxBitmapsList->count(); }

TFrameMultiResBitmapItem *TfrmVeltoraEditMultiResBmp::RowFrame(int Row) const
{
    return frameOf(ListBoxBitmapsList->item(Row));
}

TFrameMultiResBitmapItem *TfrmVeltoraEditMultiResBmp::frameOf(QListWidgetItem *ListItem) const
{
    // A null item, or a row whose widget is not a row frame, gives nullptr, so callers test the
    // result.
    return ListItem ? qobject_cast<TFrameMultiResBitmapItem *>(ListBoxBitmapsList->itemWidget(ListItem)) : nullptr;
}

QListWidgetItem *TfrmVeltoraEditMultiResBmp::listItemOf(TFrameMultiResBitmapItem *Row) const
{
    // A linear search, so the result stays right after rows have been deleted or rebuilt; nullptr
    // when the frame's row is gone.
    for (int i = 0; i < ListBoxBitmapsList->count(); ++i)
        if (RowFrame(i) == Row) return ListBoxBitmapsList->item(i);
    return nullptr;
}

void TfrmVeltoraEditMultiResBmp::FillBitmapItems(const TFixedMultiResBitmap *B)
{
    // The current row is reset before clearing, so selection-driven updates run with no row
    // current.
    ListBoxBitmapsList->setCurrentRow(-1);
    ListBoxBitmapsList->clear();
    for (int i = 0; i < B->Count(); ++i)
        if (!B->Items(i)->Bitmap()->IsEmpty()) AddBitmapItem(B->Items(i));
    UpdateActions();
}

QListWidgetItem *TfrmVeltoraEditMultiResBmp::AddNewListItem()
{
    auto *listItem = new QListWidgetItem(ListBoxBitmapsList);
    listItem->setSizeHint(QSize(0, TFrameMultiResBitmapItem::RowHeight));
    // The frame is created without a parent; setItemWidget places it inside the list, which then
    // owns it.
    auto *row = new TFrameMultiResBitmapItem();
    row->ParentEditor = this;
    ListBoxBitmapsList->setItemWidget(listItem, row);
    // The row and listItem are captured by value, so each handler acts on its own row; callers
    // look rows up again with listItemOf after the list may have changed.
    connect(row->RadioBtnScalex1, &QRadioButton::toggled, this, [this, row, listItem](bool On) {
        if (On)
            Scalex1CheckClick(row);
        else
            UpdateListItemByBitmapItem(listItem, row->Item); // the 1x mark is not taken away by a click
    });
    // textChanged fires on every keystroke, and also when the frame fills the edit from the item,
    // so each change goes through the load attempt.
    connect(row->FileNameEdit, &QLineEdit::textChanged, this, [this, row] { UpdateImageFileByEdit(row); });
    connect(row->ButtonSelectFile, &QToolButton::clicked, this, [this, row] { SelectImageFile(row); });
    return listItem;
}

QListWidgetItem *TfrmVeltoraEditMultiResBmp::AddBitmapItem(TFixedBitmapItem *Item)
{
    QListWidgetItem *listItem = AddNewListItem();
    UpdateListItemByBitmapItem(listItem, Item);
    return listItem;
}

void TfrmVeltoraEditMultiResBmp::UpdateListItemByBitmapItem(QListWidgetItem *ListItem, TFixedBitmapItem *Item)
{
    // Rows whose widget is not a frame are left alone. Otherwise the frame is rebound to Item and
    // shows the remembered file name, empty when there is none.
    if (TFrameMultiResBitmapItem *row = frameOf(ListItem)) {
        row->Item = Item;
        row->UpdateUIByBitmap(Item, FFileNames.value(Item));
        keepRowsWhole();
    }
}

void TfrmVeltoraEditMultiResBmp::keepRowsWhole()
{
    // The list is never narrower than its widest row needs (a long size, a translated
    // label): the splitter and the dialog make room instead of cutting the row's texts.
    int widest = 0;
    // Each frame is polished first so its minimumSizeHint reflects its style and font.
    for (int i = 0; i < ListBoxBitmapsList->count(); ++i)
        if (TFrameMultiResBitmapItem *row = frameOf(ListBoxBitmapsList->item(i))) {
            row->ensurePolished();
            widest = qMax(widest, row->minimumSizeHint().width());
        }
    const int scrollBar =
            ListBoxBitmapsList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListBoxBitmapsList);
    // The minimum only ever grows: deleting the widest row does not narrow the list again.
    ListBoxBitmapsList->setMinimumWidth(
            qMax(ListBoxBitmapsList->minimumWidth(), widest + 2 * ListBoxBitmapsList->frameWidth() + scrollBar));
}

void TfrmVeltoraEditMultiResBmp::UpdatePreview()
{
    if (FDestroying) return;
    // The old picture is cleared and the frame hidden first, so every early return leaves an empty
    // preview.
    ImagePreview->clear();
    RectanglePreviewImage->hide();
    const TFrameMultiResBitmapItem *row = frameOf(ListBoxBitmapsList->currentItem());
    if (!row || !row->Item || row->Item->Bitmap()->IsEmpty()) return;
    const TBitmap *b = row->Item->Bitmap();
    const double scale = SpinBoxScalePreview->value();
    // Each side is rounded and kept at 1 pixel or more. For example, 32 x 16 at scale 1.5 gives 48
    // x 24, and a 3 pixel side at 0.1 rounds to 0 and becomes 1.
    const QSize size(qMax(1, qRound(b->Width() * scale)), qMax(1, qRound(b->Height() * scale)));
    ImagePreview->setPixmap(
            QPixmap::fromImage(b->Image().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    // The frame is fixed to the picture plus its layout margins and frame border on both sides, so
    // it hugs the scaled picture inside the scroll area.
    const QMargins pad = RectanglePreviewImage->layout()->contentsMargins();
    const int frame = 2 * RectanglePreviewImage->frameWidth();
    RectanglePreviewImage->setFixedSize(size.width() + pad.left() + pad.right() + frame,
                                        size.height() + pad.top() + pad.bottom() + frame);
    RectanglePreviewImage->show();
}

void TfrmVeltoraEditMultiResBmp::reportScaleCollision(const TFixedBitmapItem *Item)
{
    // Scales count as equal when BitmapScaleText prints them the same, so values differing only
    // past the printed digits still collide.
    const QString key = BitmapScaleText(Item->Scale());
    for (int i = 0; i < FEditBitmap->Count(); ++i) {
        const TFixedBitmapItem *other = FEditBitmap->Items(i);
        // Empty items do not count. Only the first clash is reported, in one message.
        if (other != Item && !other->Bitmap()->IsEmpty() && BitmapScaleText(other->Scale()) == key) {
            OurMessageDialog(
                    text("IDS_9", "Another image item has the same scale (%s). The player uses only one of them.")
                            .replace(QLatin1String("%s"), key),
                    TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
            return;
        }
    }
}

namespace {
// The width of the item of scale exactly 1 (0 when none or empty).
int width1x(const TFixedMultiResBitmap *B)
{
    // ItemByScale(1.0f) is called with exactly 1, so an item at, say, 0.999 does not count as the
    // 1x item.
    const TFixedBitmapItem *one = B->ItemByScale(1.0f);
    return one ? one->Bitmap()->Width() : 0;
}
} // namespace

bool TfrmVeltoraEditMultiResBmp::UpdateItemBitmapFromFile(QListWidgetItem *ListItem, const QString &FileName,
                                                          bool Report)
{
    // Returns false without any message for a missing row or an unbound frame.
    TFrameMultiResBitmapItem *row = frameOf(ListItem);
    if (!row || !row->Item) return false;
    TFixedBitmapItem *item = row->Item;
    // The name is stored before any check, so the edit keeps what was typed even when no picture
    // loads.
    FFileNames.insert(item, FileName);
    // A name that names no file is kept as typed and changes nothing else.
    if (!QFileInfo::exists(FileName)) return false;
    QImage image;
    QString error;
    if (!LoadImageFileChecked(FileName, image, &error, Lang)) {
        // A refusal is always logged; the user sees it only when Report is set.
        qCInfo(lcBitmapEditor) << "image not loaded:" << FileName << error;
        if (Report)
            OurErrorDlgNoAsk(text("IDS_10", "The file \"%s\" cannot be used as an image: ")
                                     .replace(QLatin1String("%s"), FileName) +
                             error);
        return false;
    }
    item->Bitmap()->SetImage(image);
    // Measured against the 1x item; an empty 1x item never divides.
    if (const int one = width1x(FEditBitmap); one > 0) item->SetScale(float(double(image.width()) / one));
    // The row is refreshed before the preview so both show the new picture and scale.
    UpdateListItemByBitmapItem(ListItem, item);
    UpdatePreview();
    // The clash warning comes after the picture is in place, and only when Report is set.
    if (Report) reportScaleCollision(item);
    return true;
}

void TfrmVeltoraEditMultiResBmp::ClipboardBmpSurface2BitmapItem(const QImage &Surface, QListWidgetItem *ListItem)
{
    TFrameMultiResBitmapItem *row = frameOf(ListItem);
    // A null clipboard image changes nothing.
    if (!row || !row->Item || Surface.isNull()) return;
    // The remembered file name of the item is left as it was.
    row->Item->Bitmap()->SetImage(Surface);
    // The scale is set against the 1x width exactly as for a loaded file; with no non-empty 1x
    // item the scale is left as it was.
    if (const int one = width1x(FEditBitmap); one > 0) row->Item->SetScale(float(double(Surface.width()) / one));
    ListBoxBitmapsList->setCurrentItem(ListItem);
    UpdateListItemByBitmapItem(ListItem, row->Item);
    UpdatePreview();
    // Pastes always report a scale clash, as there is no quiet mode here.
    reportScaleCollision(row->Item);
}

namespace {
// The item a new picture goes to: the empty 1x item when there is one (made when no
// item has scale 1), else a new item.
TFixedBitmapItem *targetForNewPicture(TFixedMultiResBitmap *B, bool &Created)
{
    // Created tells the caller whether a new item was added, so a failed load can remove it again.
    // An existing empty 1x item is reused and then Created stays false.
    TFixedBitmapItem *one = B->ItemByScale(1.0f);
    Created = false;
    if (!one) {
        one = B->Add();
        one->SetScale(1);
        Created = true;
    }
    if (one->Bitmap()->IsEmpty()) return one;
    Created = true;
    return B->Add();
}
} // namespace

bool TfrmVeltoraEditMultiResBmp::AddBitmapFromFile(const QString &FileName)
{
    bool created = false;
    // The row is bound and made current before loading, so the load refreshes and previews this
    // row.
    TFixedBitmapItem *item = targetForNewPicture(FEditBitmap, created);
    QListWidgetItem *listItem = AddNewListItem();
    frameOf(listItem)->Item = item;
    ListBoxBitmapsList->setCurrentItem(listItem);
    // Success leaves the new row current and bound to its item.
    if (UpdateItemBitmapFromFile(listItem, FileName)) return true;
    // Nothing was loaded: no empty row stays behind.
    FFileNames.remove(item);
    delete listItem;
    // Only an item this call added is deleted; an existing empty 1x item that was reused stays in
    // the bitmap.
    if (created) FEditBitmap->Delete(item->Index());
    UpdatePreview();
    UpdateActions();
    return false;
}

bool TfrmVeltoraEditMultiResBmp::AddBitmapFromImage(const QImage &Image)
{
    if (Image.isNull()) return false;
    bool created = false;
    TFixedBitmapItem *item = targetForNewPicture(FEditBitmap, created);
    QListWidgetItem *listItem = AddNewListItem();
    frameOf(listItem)->Item = item;
    // The pasted picture is scaled against the 1x item just like a file; when the item is the
    // newly made 1x item, it ends at scale 1.
    ClipboardBmpSurface2BitmapItem(Image, listItem);
    UpdateActions();
    return true;
}

void TfrmVeltoraEditMultiResBmp::DeleteSelected()
{
    QListWidgetItem *listItem = ListBoxBitmapsList->currentItem();
    TFrameMultiResBitmapItem *row = frameOf(listItem);
    if (!row) return;
    // The name entry goes before the item is deleted, since FFileNames is keyed by the item's
    // address.
    if (row->Item) {
        FFileNames.remove(row->Item);
        FEditBitmap->Delete(row->Item->Index());
    }
    // Deleting the list item also removes it from the list and deletes its frame.
    delete listItem;
    UpdatePreview();
    UpdateActions();
}

void TfrmVeltoraEditMultiResBmp::ClearAll()
{
    // The rows go first, so no frame is left bound to an item that Clear removes.
    ListBoxBitmapsList->clear();
    FEditBitmap->Clear();
    FFileNames.clear();
    UpdatePreview();
    UpdateActions();
}

void TfrmVeltoraEditMultiResBmp::ClearFileNames()
{
    FFileNames.clear();
    // Each row is refreshed with an empty name, which clears its file edit.
    for (int i = 0; i < RowCount(); ++i) UpdateListItemByBitmapItem(ListBoxBitmapsList->item(i), RowFrame(i)->Item);
}

void TfrmVeltoraEditMultiResBmp::UseRepoImage(int Index)
{
    // An out-of-range index, such as -1 for no row, is ignored.
    if (Index < 0 || Index >= ImageListRepoImages.size()) return;
    // The working copy becomes a copy of the built-in image, so all current items and their file
    // names are replaced.
    FEditBitmap->Assign(ImageListRepoImages.at(Index));
    FFileNames.clear();
    FillBitmapItems(FEditBitmap);
    ListBoxRepoImages->clearSelection();
    UpdatePreview();
}

void TfrmVeltoraEditMultiResBmp::SelectImageFile(TFrameMultiResBitmapItem *Row)
{
    QListWidgetItem *listItem = listItemOf(Row);
    if (!listItem) return;
    ListBoxBitmapsList->setCurrentItem(listItem);
    TFileDialogRequest request;
    request.Parent = this;
    request.Title = text("IDS_8", "Select an image file...");
    request.Filter = BitmapCodecFilter(text("IDS_AllImages", "All images"));
    // The dialog starts from the item's remembered file, when there is one.
    request.FileName = Row->Item ? FFileNames.value(Row->Item) : QString();
    const QString file = RunFileDialog(request);
    if (!file.isEmpty()) {
        UpdateItemBitmapFromFile(listItem, file);
        UpdatePreview();
    }
    // Focus is brought back to this dialog after the file dialog closes.
    raise();
    activateWindow();
}

void TfrmVeltoraEditMultiResBmp::UpdateImageFileByEdit(TFrameMultiResBitmapItem *Row)
{
    // Every keystroke: a half-typed name must not raise a message.
    if (QListWidgetItem *listItem = listItemOf(Row))
        UpdateItemBitmapFromFile(listItem, Row->FileNameEdit->text(), false);
}

void TfrmVeltoraEditMultiResBmp::Scalex1CheckClick(TFrameMultiResBitmapItem *Row)
{
    QListWidgetItem *listItem = listItemOf(Row);
    // The row's list item is looked up again, since rows may have been rebuilt since the handler
    // was connected.
    if (!listItem || !Row->Item) return;
    ListBoxBitmapsList->setCurrentItem(listItem);
    const QSize size = Row->Item->Bitmap()->Image().size();
    // Every row is rebuilt on success, so Row and listItem no longer point at live rows
    // afterwards.
    if (!Set1xScaleBySize(size)) {
        UpdateListItemByBitmapItem(listItem, Row->Item); // the radio shows the unchanged scale again
        return;
    }
    // The new current row is the first one whose picture has the chosen size, which is the 1x row
    // again.
    for (int i = 0; i < RowCount(); ++i)
        if (RowFrame(i)->Item && RowFrame(i)->Item->Bitmap()->Image().size() == size) {
            ListBoxBitmapsList->setCurrentRow(i);
            break;
        }
    UpdatePreview();
}

bool TfrmVeltoraEditMultiResBmp::Set1xScaleBySize(const QSize &Size)
{
    // A zero or negative width would divide by zero below, so nothing changes.
    if (Size.width() <= 0) return false;
    struct TBitmapDataRecord
    {
        bool CanUseFile = false;
        QString FileName;
        std::unique_ptr<TBitmap> BOI;
        double Scale = 0;
    };
    std::vector<TBitmapDataRecord> records;
    std::map<QString, int> lastByKey;
    QStringList collisions;
    int first1x = -1;
    for (int i = 0; i < RowCount(); ++i) {
        const TFixedBitmapItem *item = RowFrame(i)->Item;
        if (!item) continue;
        TBitmapDataRecord r;
        // Each scale is that row's width over the new 1x width. For example, with rows 32 and 64
        // pixels wide and Size 64 wide, the scales become 0.5 and 1.
        r.Scale = double(item->Bitmap()->Width()) / Size.width();
        r.FileName = FFileNames.value(item);
        r.CanUseFile = QFileInfo(r.FileName).isFile();
        // The picture in hand is kept: the file may have changed since, or be gone.
        if (!item->Bitmap()->IsEmpty()) {
            // The pictures are copied now because the rows and items are cleared before the
            // rebuild.
            r.BOI = std::make_unique<TBitmap>();
            r.BOI->Assign(item->Bitmap());
        }
        const QString key = BitmapScaleText(r.Scale);
        // Each clashing scale text is listed once, however many rows share it.
        if (lastByKey.count(key) && !collisions.contains(key)) collisions << key;
        lastByKey[key] = int(records.size());
        // The first row at exactly 1 is remembered so that it can be rebuilt before all other
        // rows.
        if (first1x < 0 && r.Scale == 1.0) first1x = int(records.size());
        records.push_back(std::move(r));
    }
    // Declining leaves the rows and the bitmap as they were.
    if (!collisions.isEmpty() &&
        OurMessageDialog(text("IDS_11", "Several image items would get the same scale (%s); only the last of each "
                                        "would be kept. Continue?")
                                 .replace(QLatin1String("%s"), collisions.join(QStringLiteral(", "))),
                         TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                         TMsgDlgBtn::mbNo) != mrYes)
        return false;

    ListBoxBitmapsList->clear();
    FEditBitmap->Clear();
    FFileNames.clear();
    std::map<QString, TFixedBitmapItem *> byKey;
    const auto add = [&](TBitmapDataRecord &r) {
        const QString key = BitmapScaleText(r.Scale);
        // Records with the same scale text share one item, and each later record overwrites the
        // earlier picture and file name; that is why only the last is kept.
        TFixedBitmapItem *&item = byKey[key];
        if (!item) item = FEditBitmap->Add();
        item->SetScale(float(r.Scale));
        QImage fromFile;
        // A kept picture wins over the file. A row without a picture is loaded from its file when
        // the name points at a regular file, and otherwise stays empty.
        if (r.BOI)
            item->Bitmap()->Assign(r.BOI.get());
        else if (r.CanUseFile && LoadImageFileChecked(r.FileName, fromFile))
            item->Bitmap()->SetImage(fromFile);
        FFileNames.insert(item, r.FileName);
    };
    // Adding the 1x record first makes it the first item of the rebuilt bitmap.
    if (first1x >= 0) add(records[size_t(first1x)]);
    for (size_t i = 0; i < records.size(); ++i)
        if (int(i) != first1x) add(records[i]);
    FillBitmapItems(FEditBitmap);
    return true;
}

void TfrmVeltoraEditMultiResBmp::listContextMenu(const QPoint &Pos)
{
    // A right-click on a row makes it current first, so the menu's actions act on that row.
    if (QListWidgetItem *under = ListBoxBitmapsList->itemAt(Pos)) ListBoxBitmapsList->setCurrentItem(under);
    // A second request while the menu is open closes it.
    if (PopupImageList->isVisible()) {
        PopupImageList->close();
        return;
    }
    // Pos is in viewport coordinates, so it is mapped from the viewport; the menu opens one pixel
    // below the click.
    PopupImageList->popup(ListBoxBitmapsList->viewport()->mapToGlobal(Pos + QPoint(0, 1)));
}

void TfrmVeltoraEditMultiResBmp::UpdateActions()
{
    const bool rows = RowCount() > 0;
    const bool selected = ListBoxBitmapsList->currentItem() != nullptr;
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    // Paste is enabled only when the clipboard holds an image.
    const bool image = clip && clip->hasImage();
    ActionBitmapItemDelete->setEnabled(selected);
    ActionBitmapItemClear->setEnabled(rows);
    ActionBitmapItemClearFileName->setEnabled(rows);
    ActionBitmapItemPasteNew->setEnabled(image);
    // Delete and both Clear actions follow the rows, and Paste to Selected also needs a current
    // row. Add and Use are always enabled.
    ActionBitmapItemPasteSelected->setEnabled(selected && image);
}

bool EditMultiResBitmap(TFixedMultiResBitmap *Bitmap, QWidget *Form)
{
    bool accepted = false;
    {
        TfrmVeltoraEditMultiResBmp dialog(Form);
        // The stored settings are applied before the copy and the rows are filled.
        dialog.FormCreate();
        dialog.EditBitmap()->Assign(Bitmap);
        dialog.FillBitmapItems(dialog.EditBitmap());
        const int result = ExecuteStudioDialog(&dialog);
        // Settings are saved whether the user confirmed or cancelled.
        dialog.FormClose();
        if (result == TfrmVLDialogTemplate::mrOK) {
            // Only OK copies the edit back; any other result leaves Bitmap untouched.
            Bitmap->Assign(dialog.EditBitmap());
            accepted = true;
        }
    }
    BringFormToFront(Form);
    return accepted;
}

namespace {
// The inspector's multi-resolution image rows open the editor on their bitmap.
const bool registeredWithInspector = [] {
    // Registration runs while static objects are initialised. It answers false when the property
    // is not a multi-resolution bitmap, and otherwise whether the user pressed OK.
    RegisterPropertyDialog(PropertyDialogKeys::MultiResBitmap, [](TPropertyDialogRequest &R) {
        auto *bitmap = qobject_cast<TFixedMultiResBitmap *>(GetObjectProp(R.Owner, R.Prop));
        if (!bitmap) return false;
        // The editor is parented to the requesting widget's top-level window, or to none.
        return EditMultiResBitmap(bitmap, R.Parent ? R.Parent->window() : nullptr);
    });
    return true;
}();
} // namespace
