// Property paths of the translation component ("Button1.Font.Family",
// "ListBox1.Items[2].Text", "TfrmMain.Caption") and the extended translations that
// reach their properties through them. Paths come from translation files: every part
// is checked, and a part that names nothing, or a bad index, resolves to nothing.
#include "qvComp.h"

#include "properties/qvPropertyAccess.h"
#include "qvFormComponents.h"
#include "rtl/LogCategories.h"
#include "text/qvFormatSettings.h"
#include "text/qvTranslationLine.h"

#include <QSignalBlocker>

namespace {
// "Items[2]" -> name "Items", index 2; Index -1 without brackets, -2 for a bad index.
void splitIndex(const QString &Part, QString &Name, int &Index)
{
    const qsizetype open = Part.indexOf('[');
    Index = -1;
    Name = Part;
    if (open < 0) return;
    Name = Part.left(open);
    const qsizetype close = Part.indexOf(']', open);
    bool ok = false;
    const int n = close == Part.size() - 1 ? Part.mid(open + 1, close - open - 1).toInt(&ok) : -1;
    Index = ok && n >= 0 ? n : -2;
}

// The object part Part names on Current: an object property (a collection item with
// "[i]"), else an owned component; null when neither.
QObject *stepInto(QObject *Current, const QString &Part)
{
    QString name;
    int index;
    splitIndex(Part, name, index);
    if (index == -2) return nullptr;
    if (const auto prop = qvFindProperty(Current, name, {TTypeKind::tkClass})) {
        QObject *value = qvGetObjectProp(Current, *prop);
        if (auto *coll = qobject_cast<TCollection *>(value)) {
            if (index < 0) return coll;
            return index < coll->Count() ? coll->Items(index) : nullptr;
        }
        if (value && index < 0) return value;
        return nullptr;
    }
    return index < 0 ? qvFindComponent(Current, name) : nullptr;
}

bool isStringKind(TTypeKind Kind)
{
    return tkStrings().Contains(Kind) || Kind == TTypeKind::tkChar || Kind == TTypeKind::tkWChar;
}

// Numbers by path are written and read with the decimal separator of the format settings
// (which a Locales list may have translated).
QString floatText(double Value, const TPropInfo &Info)
{
    QString text = FloatToStrG(Value, Info.FloatType == TFloatType::ftSingle ? 7 : 15);
    const QChar separator = qvFormatSettings().DecimalSeparator;
    if (separator != '.') text.replace('.', separator);
    return text;
}

double floatValue(const QString &Text)
{
    QString text = Text.trimmed();
    const QChar separator = qvFormatSettings().DecimalSeparator;
    bool valid = true;
    if (separator != '.') {
        valid = !text.contains('.');
        text.replace(separator, '.');
    }
    const std::optional<double> value = valid ? TryStrToFloat(text) : std::nullopt;
    if (!value) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
    return *value;
}
} // namespace

QObject *TqvCustomLang::GetObjByPath(const QString &Path) const
{
    QObject *owner = OwnerObject();
    if (!owner) return nullptr;
    QStringList parts = Path.split('.');
    if (parts.size() < 2) return nullptr;
    parts.removeLast(); // the property
    QObject *current = SameText(parts.first(), GetOwnerClassName()) ? owner : qvFindComponent(owner, parts.first());
    for (int i = 1; current && i < parts.size(); ++i) current = stepInto(current, parts.at(i));
    return current;
}

bool TqvCustomLang::propertyByPath(const QString &Path, QObject *&Holder, TqvProperty &Prop) const
{
    Holder = GetObjByPath(Path);
    const auto prop = Holder ? qvFindProperty(Holder, Path.section('.', -1)) : std::nullopt;
    if (prop) Prop = *prop;
    return bool(prop);
}

TTypeKind TqvCustomLang::GetPropTypeByPath(const QString &Path) const
{
    QObject *holder = nullptr;
    TqvProperty prop;
    return propertyByPath(Path, holder, prop) ? prop.Kind() : TTypeKind::tkUnknown;
}

QString TqvCustomLang::GetPropValueByPath(const QString &Path) const
{
    QObject *holder = nullptr;
    TqvProperty prop;
    if (!propertyByPath(Path, holder, prop) || !prop.Readable()) return QString();
    switch (prop.Kind()) {
    case TTypeKind::tkClass: {
        QObject *value = qvGetObjectProp(holder, prop);
        if (auto *list = qobject_cast<TStrings *>(value)) return list->CommaText();
        if (value)
            if (const auto comma = qvFindProperty(value, QStringLiteral("CommaText"), tkStrings()))
                return comma->GetStr(value);
        return QString();
    }
    case TTypeKind::tkSet: return SetToString(prop.Info(), quint64(prop.GetOrd(holder)), false);
    case TTypeKind::tkFloat: return floatText(GetFloatProp(holder, prop.Info()), prop.Info());
    case TTypeKind::tkMethod:
    case TTypeKind::tkUnknown: return QString();
    default: return prop.GetText(holder);
    }
}

void TqvCustomLang::SetPropValueByPath(const QString &Path, const QString &Value)
{
    QObject *holder = nullptr;
    TqvProperty prop;
    if (!propertyByPath(Path, holder, prop)) return;
    if (prop.Kind() == TTypeKind::tkClass) {
        // The object is changed, not replaced: a read-only list property takes the lines too.
        QObject *value = qvGetObjectProp(holder, prop);
        if (auto *list = qobject_cast<TStrings *>(value)) {
            TStringList lines;
            lines.SetCommaText(Value);
            list->BeginUpdate();
            for (int i = 0; i < lines.Count(); ++i)
                if (i < list->Count())
                    list->SetStrings(i, lines.Strings(i));
                else
                    list->Add(lines.Strings(i));
            while (list->Count() > lines.Count()) list->Delete(list->Count() - 1);
            list->EndUpdate();
        } else if (value) {
            if (const auto comma = qvFindProperty(value, QStringLiteral("CommaText"), tkStrings()))
                qvSetStrProp(value, *comma, Value);
        }
        return;
    }
    if (!prop.Writable()) return;
    if (isStringKind(prop.Kind()))
        qvSetStrProp(holder, prop, Value);
    else if (prop.Kind() == TTypeKind::tkFloat)
        SetFloatProp(holder, prop.Info(), floatValue(Value));
    else if (prop.Kind() != TTypeKind::tkMethod && prop.Kind() != TTypeKind::tkUnknown)
        prop.SetText(holder, Value);
}

bool TqvCustomLang::extendedTarget(QObject *Holder, const TqvProperty &Prop) const
{
    if (isStringKind(Prop.Kind())) return Prop.IsAdapter() || qvIsPublishedProperty(Holder, Prop.Info());
    switch (Prop.Kind()) {
    case TTypeKind::tkClass: return qobject_cast<TStrings *>(qvGetObjectProp(Holder, Prop)) != nullptr;
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkFloat:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet: return true;
    default: return false;
    }
}

void TqvCustomLang::ChangeLangForExtended()
{
    const QChar d = LangDelimChar();
    for (int i = 0; i < FExtendedTranslations->Count(); ++i) {
        TqvExtendedItem *item = FExtendedTranslations->Items(i);
        const QString path = item->GetIdentifier();
        const QString values = QString(d) + item->Values();
        QString text = ExtractTranslation(values, d, FActLang);
        if (text.isEmpty() && isStringKind(item->PropertyType()) && FActLang > 1 && InTestMode())
            text = CreateStrForTestMode(values, d);
        if (text.isEmpty() && (FTranslateType == TTranslateType::ttGetDefault || FUseDefaultLanguage))
            text = ExtractTranslation(values, d, FDefaultLanguage);
        if (text.isEmpty()) continue;
        // Texts only where the engine translates texts (no style sheet from a file),
        // string lists, numbers, enumerations, sets and Booleans; never an excluded property.
        QObject *holder = nullptr;
        TqvProperty prop;
        if (!propertyByPath(path, holder, prop) || !extendedTarget(holder, prop)) continue;
        if (NotHandledProperty(path.section('.', 0, 0), path.section('.', 1))) continue;
        if (OnExtendedChanging) OnExtendedChanging(this, FActLang, item, text);
        try {
            const QSignalBlocker blocker(holder);
            SetPropValueByPath(path, text);
        } catch (const Exception &e) {
            // A value the property does not take is skipped; the other items still apply.
            qCWarning(lcLocalization).noquote()
                    << "Extended translation" << GetOwnerClassName() + '.' + path << "skipped:" << e.Message();
        }
    }
}
