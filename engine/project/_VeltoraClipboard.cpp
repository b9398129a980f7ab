/*
 * Copies one tooltip to and from the system clipboard as project XML under a private MIME type.
 * PlaceTooltip lists the tooltip in a temporary project without taking ownership and serializes
 * that project. GetTooltip checks the type and size, parses the data into a temporary project and
 * detaches its first tooltip for the caller. Without a GUI application every entry point finds no
 * clipboard.
 */
#include "project/_VeltoraClipboard.h"

#include "project/_VeltoraDesignProject.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

const char *const TStagrioClipboard::MimeType = "application/x-com.ornavel.veltora.tooltip";

namespace {
// Null without a GUI application (a console tool has no clipboard).
QClipboard *systemClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
} // namespace

bool TStagrioClipboard::HasContent()
{
    QClipboard *clipboard = systemClipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasFormat(QLatin1String(MimeType));
}

void TStagrioClipboard::PlaceTooltip(TBaseToolTipObject *Tip)
{
    QClipboard *clipboard = systemClipboard();
    if (!Tip || !clipboard) return;
    TVeltoraDesignProject project;
    // Own is false, so the temporary project neither owns nor deletes Tip when it is destroyed at
    // the end of this function.
    project.AddExistingTip(Tip, false);
    auto *data = new QMimeData;
    data->setData(QLatin1String(MimeType), project.SaveToXML(QStringLiteral("Clipboard")).toUtf8());
    clipboard->setMimeData(data); // the clipboard takes the data
}

std::unique_ptr<TBaseToolTipObject> TStagrioClipboard::GetTooltip()
{
    // HasContent has confirmed a clipboard and data of our type, so the calls on the next line
    // have non-null targets.
    if (!HasContent()) return nullptr;
    const QByteArray bytes = systemClipboard()->mimeData()->data(QLatin1String(MimeType));
    // Checked before parsing, so oversized content is never decoded.
    if (bytes.size() > MaxContentSize)
        throw EClipboardError(QStringLiteral("The tooltip on the clipboard is too large."));
    TVeltoraDesignProject project;
    try {
        // A document that is not a project, or one with no tooltip of a known kind, gives an empty
        // result rather than an error.
        if (!project.LoadFromXML(QString::fromUtf8(bytes), false, false) || project.GetTipsCount() == 0) return nullptr;
    } catch (const EVeltoraXMLDocError &e) {
        throw EClipboardError(QStringLiteral("The clipboard does not hold a readable tooltip. %1").arg(e.Message()));
    }
    TBaseToolTipObject *tip = project.GetTips(0);
    // Out of the project's ownership first, so leaving the list does not free it.
    project.RemoveComponent(tip);
    // Deleting from the list only deletes tooltips still parented to the project; after
    // RemoveComponent the tooltip survives the temporary project.
    project.Delete(0);
    return std::unique_ptr<TBaseToolTipObject>(tip);
}
