#pragma once
// The property inspector's view of values: row paths resolved to the object and
// property they name, the text a row shows, typed text checked and turned into the
// engine's locale-independent form, the editor each property kind gets, and the
// registry through which object editors (dialogs) plug into the inspector.

#include "rtl/TypInfo.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// A row path: the inspected object's name, then property names joined by "."; a
// segment may carry a collection index, "Points[1]". The first segment is not
// resolved (it names the root itself).
struct TInspectedProperty
{
    QObject *Owner = nullptr;
    TPropInfo Prop;
};
std::optional<TInspectedProperty> GetControlPropertyObjectByPath(QObject *Root, const QString &Path);
// The object a path names (every segment after the root's name), or null.
QObject *GetObjByPath(QObject *Root, const QString &Path);
// The path names an object property whose value is a Class.
bool IsPropertyPathClassOf(QObject *Root, const QString &Path, const QMetaObject &Class);

// The text a row shows for a property: enumeration and set names (sets without
// brackets), numbers as the engine writes them, colours as unsigned decimals.
QString InspectorValueText(const QObject *Owner, const TPropInfo &P);
// A string property that holds an encoded rich text (edited in the rich-text editor).
bool IsRichTextProperty(const TPropInfo &P);
// The start of the plain text of an encoded rich text, on one line, for its row.
QString RichTextPreview(const QString &Encoded);

// Typed text as the engine's converters take it, or nothing when it is refused:
// integers in decimal within range; floats with "." or "," as decimal separator
// (never a thousands separator); a character as exactly one character.
std::optional<QString> InspectorStoredText(const TPropInfo &P, const QString &Typed);
// Writes Text (already in stored form) through the reflection layer; false, with the
// reason logged, when the property refuses it.
bool WriteInspectedProperty(const TInspectedProperty &Target, const QString &Text);
// Resolves Path against Root and writes Text; false when the path names nothing or
// the text is refused.
bool SetPropertyOfControl(QObject *Root, const QString &Path, const QString &Text);

enum class TInspectorEditorKind
{
    None, // read-only row
    Text,
    Integer,
    Float,
    Char,
    Check,
    EnumCombo,
    FontFamily,
    Opacity,
    SetButton,
    Color,
    Bitmap,
    MultiResBitmap,
    Brush,
    PathData
};
TInspectorEditorKind InspectorEditorKindFor(const QObject *Owner, const TPropInfo &P);

// ---- object editors -------------------------------------------------------------

// What a dialog edits: the object and property of the row, a caption, and the value
// as text where the dialog works on text (plain and rich text, set members as comma
// text, a colour as its unsigned decimal). A dialog returns true on OK, having
// written the object itself or left the new text in Text.
struct TPropertyDialogRequest
{
    QWidget *Parent = nullptr;
    QObject *Owner = nullptr;
    TPropInfo Prop;
    QString Caption;
    QString Text;
    // A control's text edited from the designer: its text settings, edited with it.
    QObject *TextSettings = nullptr;
};
using TPropertyDialog = std::function<bool(TPropertyDialogRequest &Request)>;

namespace PropertyDialogKeys {
inline const QString Text = QStringLiteral("Text");
inline const QString RichText = QStringLiteral("RichText");
inline const QString Set = QStringLiteral("Set");
inline const QString Color = QStringLiteral("Color");
inline const QString Bitmap = QStringLiteral("Bitmap");
inline const QString MultiResBitmap = QStringLiteral("MultiResBitmap");
inline const QString Brush = QStringLiteral("Brush");
inline const QString PathData = QStringLiteral("PathData");
} // namespace PropertyDialogKeys

// Registers the dialog for a key, or for one property name under a key with
// "Key:PropertyName"; an empty function removes it. Returns the previous one.
TPropertyDialog RegisterPropertyDialog(const QString &Key, TPropertyDialog Dialog);
// The dialog for PropName under Key (the name-specific one first), or an empty one.
TPropertyDialog FindPropertyDialog(const QString &Key, const QString &PropName = QString());
// The dialog key of an editor kind ("" for kinds edited in place).
QString PropertyDialogKeyFor(TInspectorEditorKind Kind);
// The text editor for a text property: rich text for names ending in "RTF".
QString TextDialogKeyFor(const QString &PropName);
