// The inspector's bitmap rows: a popup under the row's button that clears the bitmap or
// loads it from an image file.
#include "pages/design/BitmapRowEditor.h"

#include "app/ActionHints.h"
#include "app/FileFilters.h"
#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioShell.h"
#include "app/StudioText.h"
#include "document/StudioDocument.h"
#include "inspector/InspectorValues.h"
#include "rtl/Graphics.h"
#include "rtl/SysUtils.h"
#include "rtl/TypInfo.h"

#include <QAction>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>

Q_LOGGING_CATEGORY(lcBitmapRow, "veltora.studio.inspector.bitmap")

namespace {
// Larger pictures are refused before they are decoded: a tooltip's bitmap never needs
// more, and a crafted file must not claim gigabytes.
constexpr qint64 MaxBitmapPixels = qint64(8192) * 8192;

// The bitmap a row edits while its popup is open.
struct TBitmapTarget
{
    // A guarded pointer, so an owner deleted while the popup is open reads as null.
    QPointer<QObject> Owner;
    QString PropName;
    // Set by either action when it changed the bitmap; read by editBitmapProperty once the popup
    // closes.
    bool Changed = false;
};
// A single target shared by the popup's actions, which have no row of their own:
// editBitmapProperty fills it before opening the popup and resets it afterwards.
TBitmapTarget &bitmapTarget()
{
    static TBitmapTarget target;
    return target;
}

// Looks the bitmap up again on every call instead of keeping a pointer: null when the owner is
// gone, the property is missing or its value is not a TBitmap.
TBitmap *targetBitmap()
{
    const TBitmapTarget &t = bitmapTarget();
    if (!t.Owner) return nullptr;
    const auto prop = GetPropInfo(t.Owner, t.PropName);
    return prop ? qobject_cast<TBitmap *>(GetObjectProp(t.Owner, *prop)) : nullptr;
}

} // namespace

namespace Veltora::Studio {

BitmapRowEditor::BitmapRowEditor(StudioShell &Shell, QWidget *Owner) : QObject(Owner), m_shell(Shell)
{
    m_popupBitmapEditor = NewNamed<QMenu>(Owner, "PopupBitmapEditor");
    m_popupBitmapEditor->addAction(m_shell.action(Command::BitmapEditorClear));
    m_popupBitmapEditor->addAction(m_shell.action(Command::BitmapEditorLoadFile));
    // The popup closes first; Changed is set only when a bitmap was found and cleared.
    connect(m_shell.action(Command::BitmapEditorClear), &QAction::triggered, this, [this] {
        m_popupBitmapEditor->close();
        if (TBitmap *bitmap = targetBitmap()) {
            bitmap->Clear();
            bitmapTarget().Changed = true;
        }
    });
    connect(m_shell.action(Command::BitmapEditorLoadFile), &QAction::triggered, this, &BitmapRowEditor::loadFile);
    QPointer<BitmapRowEditor> self(this);
    // The callback holds a guarded pointer, so a request that comes after this editor is destroyed
    // returns false instead of calling into it.
    RegisterPropertyDialog(PropertyDialogKeys::Bitmap, [self](TPropertyDialogRequest &R) {
        return self && self->editBitmapProperty(R.Owner, R.Prop.Name, R.Parent);
    });
}

void BitmapRowEditor::loadFile()
{
    m_popupBitmapEditor->close();
    // Checked before the file dialog, so no dialog opens for a target that is gone.
    if (!targetBitmap()) return;
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::Open;
    request.Parent = m_popupBitmapEditor->parentWidget()->window();
    request.Title = ShortHint(m_shell.action(Command::BitmapEditorLoadFile)->toolTip());
    request.Filter = FileFilterEntry(m_shell.text("IDS_Images", "Images"), ImageFilePatterns()) + QLatin1Char('|') +
                     FileFilterEntry(m_shell.text("IDS_AllFiles", "All Files"), {QStringLiteral("*.*")});
    const QString file = RunFileDialog(request);
    if (file.isEmpty()) return;
    m_shell.runCommand([&] {
        // Throws out of the lambda; the message gets the file name as its first %s and Values
        // after it.
        const auto refuse = [&](const char *Key, const char *English, const QStringList &Values) {
            throw Exception(FormatText(m_shell.text(Key, English), QStringList{file} + Values));
        };
        const auto tooLarge = [&](const QSize &Size) {
            refuse("IDS_PictureTooLarge", "The picture \"%s\" is too large (%d x %d pixels).",
                   {QString::number(Size.width()), QString::number(Size.height())});
        };
        // Only a regular file is read: a device or pipe could block or never end.
        if (!QFileInfo(file).isFile()) refuse("IDS_NotAFile", "\"%s\" is not a file.", {});
        QImageReader reader(file);
        const QSize size = reader.size();
        // The size read from the header is checked before decoding; e.g. 10000 x 8000 = 80,000,000
        // pixels is over 8192 x 8192 = 67,108,864 and is refused. An invalid size, where the
        // header gives none, goes on to the check after decoding.
        if (size.isValid() && qint64(size.width()) * size.height() > MaxBitmapPixels) tooLarge(size);
        QImage image = reader.read();
        // The reader's reason is Qt's, in the studio's language.
        if (image.isNull())
            refuse("IDS_NotAPicture", "The file \"%s\" could not be read as a picture: %s", {reader.errorString()});
        // Checked again after decoding, for images whose header gave no size or a different one.
        if (qint64(image.width()) * image.height() > MaxBitmapPixels) tooLarge(image.size());
        // Looked up again after the file dialog and the decoding instead of using the bitmap found
        // before them.
        TBitmap *bitmap = targetBitmap();
        if (!bitmap) return; // the row's object went away meanwhile
        bitmap->SetImage(image);
        bitmapTarget().Changed = true;
        qCDebug(lcBitmapRow) << "loaded" << file << image.size();
    });
}

bool BitmapRowEditor::editBitmapProperty(QObject *Owner, const QString &PropName, QWidget *Under)
{
    // Names the target and resets Changed before the popup; exec blocks until the popup closes, so
    // both actions run while the target is set.
    bitmapTarget() = TBitmapTarget{Owner, PropName, false};
    // Places the popup just below the row's button, or at the mouse when there is no button.
    const QPoint at = Under ? Under->mapToGlobal(QPoint(0, Under->height())) : QCursor::pos();
    m_popupBitmapEditor->exec(at);
    const bool changed = bitmapTarget().Changed;
    // Cleared afterwards, so a later trigger of either action finds no bitmap and does nothing.
    bitmapTarget() = TBitmapTarget();
    if (changed) m_shell.document()->setChanged(true);
    return changed;
}

} // namespace Veltora::Studio
