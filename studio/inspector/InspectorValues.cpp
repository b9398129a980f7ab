/*
 * Resolves inspector row paths to an object and property through the reflection helpers, formats a
 * property's value as row text, checks typed text and writes it back, picks the editor kind for
 * each property, and keeps a process-wide registry of dialogs. A row path starts with the root's
 * name, which afterRoot strips before ResolvePropPath or ResolveObjectPath sees the rest. Writing
 * always runs the text through InspectorStoredText first, so the converters receive only
 * normalised text. Refused text and conversion exceptions are logged under lcInspector and
 * reported as false instead of escaping to the caller.
 */
#include "inspector/InspectorValues.h"

#include "common/_VeltoraCommonUtils.h"
#include "common/_VeltoraUtils.h"
#include "controls/Brush.h"
#include "controls/PathData.h"
#include "controls/TextSettings.h"
#include "rtl/Graphics.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTextDocument>

Q_LOGGING_CATEGORY(lcInspector, "veltora.studio.inspector")

namespace {
// The part after the root's name; "" when the path names the root alone.
QString afterRoot(const QString &Path)
{
    // For example, "Button1.Font.Size" gives "Font.Size", and "Button1" gives "".
    const qsizetype dot = Path.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : Path.mid(dot + 1);
}
} // namespace

std::optional<TInspectedProperty> GetControlPropertyObjectByPath(QObject *Root, const QString &Path)
{
    const QString rest = afterRoot(Path);
    // A path naming the root alone names an object, not a property, so it yields nothing here,
    // whereas GetObjByPath returns Root for it.
    if (!Root || rest.isEmpty()) return std::nullopt;
    const auto found = ResolvePropPath(Root, rest);
    if (!found) return std::nullopt;
    return TInspectedProperty{found->Instance, found->Prop};
}

QObject *GetObjByPath(QObject *Root, const QString &Path)
{
    const QString rest = afterRoot(Path);
    if (!Root) return nullptr;
    return rest.isEmpty() ? Root : ResolveObjectPath(Root, rest);
}

bool IsPropertyPathClassOf(QObject *Root, const QString &Path, const QMetaObject &Class)
{
    const auto target = GetControlPropertyObjectByPath(Root, Path);
    // The kind is checked first so that GetObjectProp is only called on object properties.
    if (!target || target->Prop.Kind != TTypeKind::tkClass) return false;
    const QObject *value = GetObjectProp(target->Owner, target->Prop);
    return value && value->metaObject()->inherits(&Class);
}

QString InspectorValueText(const QObject *Owner, const TPropInfo &P)
{
    if (!Owner) return QString();
    switch (P.Kind) {
    case TTypeKind::tkSet: return SetToString(P, quint64(GetOrdProp(Owner, P)), false);
    case TTypeKind::tkInteger:
        // A colour is held as a signed ordinal; the quint32 cast shows -1 as 4294967295, the
        // unsigned decimal that InspectorStoredText accepts back.
        if (P.IsColor) return QString::number(quint32(GetOrdProp(Owner, P)));
        return GetPropText(Owner, P);
    case TTypeKind::tkClass: {
        const QObject *value = GetObjectProp(Owner, P);
        if (auto *bitmap = qobject_cast<const TBitmap *>(value)) return BitmapSizeAsString(bitmap);
        if (qobject_cast<const TPathData *>(value)) return QStringLiteral("(SVG Data)");
        // Any other object shows an empty value; its own properties appear as child rows.
        return QString();
    }
    default:
        // A rich text is stored encoded: the row shows the start of its plain text.
        if (IsRichTextProperty(P)) return RichTextPreview(GetPropText(Owner, P));
        return GetPropText(Owner, P);
    }
}

bool IsRichTextProperty(const TPropInfo &P)
{
    const bool text = P.Kind == TTypeKind::tkString || P.Kind == TTypeKind::tkLString ||
                      P.Kind == TTypeKind::tkWString || P.Kind == TTypeKind::tkUString;
    return text && TextDialogKeyFor(P.Name) == PropertyDialogKeys::RichText;
}

QString RichTextPreview(const QString &Encoded)
{
    if (Encoded.isEmpty()) return QString();
    // Longer text is cut to 59 characters, trimmed and given an ellipsis, so a preview never
    // exceeds 60 characters.
    constexpr int Longest = 60;
    QTextDocument document;
    // A text that fails to decode shows a fixed label, so an exception never reaches the row.
    try {
        SetEncodedRVFText(&document, Encoded);
    } catch (const Exception &) {
        return QStringLiteral("(Rich text)");
    } catch (const std::exception &) {
        return QStringLiteral("(Rich text)");
    }
    const QString plain = document.toPlainText().simplified();
    return plain.size() > Longest ? plain.left(Longest - 1).trimmed() + QChar(0x2026) : plain;
}

std::optional<QString> InspectorStoredText(const TPropInfo &P, const QString &Typed)
{
    switch (P.Kind) {
    case TTypeKind::tkInteger: {
        // Decimal digits only: a thousands separator or hex prefix is not a number here.
        static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
        const QString t = Typed.trimmed();
        // For example, "1,000" and "0x10" are refused here, while "-5" passes on to the range
        // check.
        if (!digits.match(t).hasMatch()) return std::nullopt;
        if (P.IsColor) {
            bool ok = false;
            // A colour is parsed as unsigned, so "4294967295" is accepted; a value too large for
            // 32 bits fails toUInt and is refused.
            const uint colour = t.toUInt(&ok);
            if (!ok) return std::nullopt;
            return QString::number(colour);
        }
        // Unsigned properties also refuse negatives, and the result is re-formatted, so "007" is
        // stored as "7".
        const auto v = TryStrToInt(t);
        if (!v || (P.IsUnsigned && *v < 0)) return std::nullopt;
        return QString::number(*v);
    }
    case TTypeKind::tkFloat: {
        // One decimal separator, "." or ",": a German desktop types either.
        static const QRegularExpression number(QStringLiteral("^-?[0-9]*([.,][0-9]*)?([eE][-+]?[0-9]+)?$"));
        const QString t = Typed.trimmed();
        if (t.isEmpty() || !number.match(t).hasMatch()) return std::nullopt;
        QString c = t;
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        if (!TryStrToFloat(c)) return std::nullopt;
        return c;
    }
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        // Exactly one UTF-16 code unit is accepted, so empty text and longer text are both
        // refused.
        if (Typed.size() != 1) return std::nullopt;
        return Typed;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: return Typed;
    case TTypeKind::tkEnumeration:
        // A negative value from GetEnumValue means the name is not one of the enumeration's names.
        if (GetEnumValue(P, Typed) < 0) return std::nullopt;
        return Typed;
    case TTypeKind::tkSet:
        try {
            // StringToSet only tests the text: its result is discarded, and the typed text is
            // passed on unchanged.
            StringToSet(P, Typed);
            return Typed;
        } catch (const Exception &) {
            return std::nullopt;
        }
    // Every other kind, object properties included, is never written from text.
    default: return std::nullopt;
    }
}

bool WriteInspectedProperty(const TInspectedProperty &Target, const QString &Text)
{
    if (!Target.Owner || !Target.Prop.Writable()) return false;
    const auto stored = InspectorStoredText(Target.Prop, Text);
    if (!stored) {
        qCWarning(lcInspector).noquote() << "Refused value" << Text << "for" << Target.Prop.Name;
        return false;
    }
    try {
        // A colour is written as an ordinal: the unsigned text is reinterpreted as a 32-bit signed
        // value, e.g. "4294967295" becomes -1, which mirrors how InspectorValueText reads it.
        if (Target.Prop.Kind == TTypeKind::tkInteger && Target.Prop.IsColor)
            SetOrdProp(Target.Owner, Target.Prop, qint64(qint32(stored->toUInt())));
        else
            SetPropText(Target.Owner, Target.Prop, *stored);
        return true;
    } catch (const Exception &e) {
        qCWarning(lcInspector).noquote() << "Could not set" << Target.Prop.Name << ":" << e.Message();
        return false;
    }
}

bool SetPropertyOfControl(QObject *Root, const QString &Path, const QString &Text)
{
    const auto target = GetControlPropertyObjectByPath(Root, Path);
    return target && WriteInspectedProperty(*target, Text);
}

TInspectorEditorKind InspectorEditorKindFor(const QObject *Owner, const TPropInfo &P)
{
    using K = TInspectorEditorKind;
    // Read-only object properties still get an editor kind; any other read-only property becomes a
    // read-only row.
    if (P.Kind != TTypeKind::tkClass && !P.Writable()) return K::None;
    switch (P.Kind) {
    case TTypeKind::tkInteger: return P.IsColor ? K::Color : K::Integer;
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: return K::Char;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
        // The family editor is chosen only when the owner is a TFont and the name is "Family" in
        // any case.
        if (qobject_cast<const TFont *>(Owner) && P.Name.compare(QLatin1String("Family"), Qt::CaseInsensitive) == 0)
            return K::FontFamily;
        return K::Text;
    case TTypeKind::tkEnumeration: return P.IsBoolean ? K::Check : K::EnumCombo;
    case TTypeKind::tkFloat:
        // Date-time floats stay read-only.
        if (P.IsDateTime) return K::None;
        return P.Name.compare(QLatin1String("Opacity"), Qt::CaseInsensitive) == 0 ? K::Opacity : K::Float;
    case TTypeKind::tkSet: return K::SetButton;
    case TTypeKind::tkClass: {
        const QObject *value = Owner ? GetObjectProp(Owner, P) : nullptr;
        // The current value's class is used when there is a value, otherwise the declared class,
        // so a subclass value is matched by its actual type.
        const QMetaObject *cls = value ? value->metaObject() : P.ClassType;
        if (!cls) return K::None;
        // The order of these checks matters: the first matching base class decides the kind.
        if (cls->inherits(&TBitmap::staticMetaObject)) return K::Bitmap;
        if (cls->inherits(&TFixedMultiResBitmap::staticMetaObject)) return K::MultiResBitmap;
        if (cls->inherits(&TBrush::staticMetaObject)) return K::Brush;
        if (cls->inherits(&TPathData::staticMetaObject)) return K::PathData;
        return K::None;
    }
    default: return K::None;
    }
}

// ---- object editors -------------------------------------------------------------------

namespace {
QHash<QString, TPropertyDialog> &dialogs()
{
    // A function-local static, created on first use and shared by every caller.
    static QHash<QString, TPropertyDialog> registry;
    return registry;
}
} // namespace

TPropertyDialog RegisterPropertyDialog(const QString &Key, TPropertyDialog Dialog)
{
    // Keys are folded to lower case, so "Bitmap" and "bitmap" name the same entry.
    TPropertyDialog previous = dialogs().value(Key.toLower());
    if (Dialog)
        dialogs().insert(Key.toLower(), std::move(Dialog));
    else
        dialogs().remove(Key.toLower());
    return previous;
}

TPropertyDialog FindPropertyDialog(const QString &Key, const QString &PropName)
{
    if (!PropName.isEmpty())
        if (auto d = dialogs().value((Key + QLatin1Char(':') + PropName).toLower())) return d;
    return dialogs().value(Key.toLower());
}

QString PropertyDialogKeyFor(TInspectorEditorKind Kind)
{
    using K = TInspectorEditorKind;
    switch (Kind) {
    case K::SetButton: return PropertyDialogKeys::Set;
    case K::Color: return PropertyDialogKeys::Color;
    case K::Bitmap: return PropertyDialogKeys::Bitmap;
    case K::MultiResBitmap: return PropertyDialogKeys::MultiResBitmap;
    case K::Brush: return PropertyDialogKeys::Brush;
    case K::PathData: return PropertyDialogKeys::PathData;
    default: return QString();
    }
}

QString TextDialogKeyFor(const QString &PropName)
{
    // For example, "HintRTF" and "bodyrtf" both get the rich-text key.
    return PropName.endsWith(QLatin1String("RTF"), Qt::CaseInsensitive) ? PropertyDialogKeys::RichText
                                                                        : PropertyDialogKeys::Text;
}
