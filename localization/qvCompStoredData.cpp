// The stored translation data of a form: the lists as "TranslationData" (UTF-16 text,
// a header line per list kind, then its lines with escaped line breaks), and the
// readers of older data.
#include "qvComp.h"

#include "rtl/ComponentStream.h"
#include "text/qvTextCodec.h"
#include "text/qvTranslationLine.h"

namespace {
// The kind a header line names (letter case ignored), or -1; Unicode tells whether it
// is the 16-bit form ("stCaptions_Unicode") or the legacy 8-bit one ("stCaptions").
int headerKind(const QString &line, bool &Unicode)
{
    static const QString suffix = QStringLiteral("_Unicode");
    // A line must be longer than the suffix to count as Unicode, so a bare "_Unicode" is compared
    // whole and names no kind; "stCaptions_Unicode" strips to "stCaptions" with Unicode true.
    const bool unicode = line.size() > suffix.size() && SameText(line.right(suffix.size()), suffix);
    const QString name = unicode ? line.left(line.size() - suffix.size()) : line;
    for (TStringsType k : AllStringsTypes())
        if (SameText(name, StringsTypeName(k))) {
            // Unicode is written only on a match, so the caller's flag keeps its value for a line
            // that names no kind.
            Unicode = unicode;
            return int(k);
        }
    return -1;
}

QStringList splitLines(const QString &text)
{
    TStringList lines;
    lines.SetText(text);
    return lines.Lines();
}
} // namespace

bool TqvCustomLang::IsPropertyStored(const QString &Name) const
{
    // Each of these is stored only when it differs from its default: SkipChars when it is not
    // DefaultSkipChars(), the lists when they hold any entry; any other name is always stored.
    if (Name == QLatin1String("SkipChars")) return FSkipChars != DefaultSkipChars();
    if (Name == QLatin1String("SmartExcludeProps")) return FSmartProps->Count() > 0;
    if (Name == QLatin1String("DoNotTranslate")) return FDoNotList->Count() > 0;
    if (Name == QLatin1String("ExcludedProperties")) return FExProps->Count() > 0;
    if (Name == QLatin1String("ExtendedTranslations")) return FExtendedTranslations->Count() > 0;
    return true;
}

void TqvCustomLang::DefineProperties(TFiler *Filer)
{
    TComponent::DefineProperties(Filer);
    // TranslationData is written only by a writer, and only when NeedWriteTranslation asks for it;
    // the other two properties have no writer and are only read from existing form data.
    const bool writing = dynamic_cast<TWriter *>(Filer) != nullptr;
    Filer->DefineBinaryProperty(
            QStringLiteral("TranslationData"), [this](const QByteArray &Data) { ReadOurStrProps(Data); },
            [this] { return WriteOurStrProps(); }, writing && NeedWriteTranslation(Filer->Ancestor()));
    Filer->DefineProperty(
            QStringLiteral("qvForceLangUpdate"), [this](TReader &Reader) { ReadForceUpdate(Reader); }, {}, false);
    Filer->DefineProperty(
            QStringLiteral("TextTranslationData"), [this](TReader &Reader) { ReadTranslations(Reader); }, {}, false);
}

void TqvCustomLang::ReadOurStrProps(const QByteArray &Data)
{
    QString text;
    // The format is judged from the bytes: a zero second byte means UTF-16LE, which is what
    // WriteOurStrProps gives for a header starting with a Latin-1 character; otherwise UTF-8 when
    // FStoreAsUTF8 is set, else qvDecodeText. Data under two bytes always goes to qvDecodeText.
    if (Data.size() < 2)
        text = qvDecodeText(Data);
    else if (Data.at(1) == 0)
        text = qvDecodeUTF16LE(Data);
    else if (FStoreAsUTF8)
        text = QString::fromUtf8(Data);
    else
        text = qvDecodeText(Data);
    // A decoding that yields no text falls back to qvDecodeText.
    if (text.isEmpty() && Data.size() >= 2) text = qvDecodeText(Data);
    ParseTranslationDataList(splitLines(text));
}

QByteArray TqvCustomLang::WriteOurStrProps() const
{
    QString text;
    for (TStringsType k : AllStringsTypes()) {
        const TStrings *list = GetPropListByType(k);
        if (!list) continue;
        // Every header carries "_Unicode", so reading this data back sets unicodeSeen and skips
        // the legacy charset conversion.
        text += StringsTypeName(k) + QStringLiteral("_Unicode\r\n");
        // Line breaks inside an entry are escaped so each entry stays one line;
        // ParseTranslationDataList decodes them again.
        for (const QString &line : list->Lines()) text += qvSafeEncodeNewLines(line) + QStringLiteral("\r\n");
    }
    return qvEncodeUTF16LE(text);
}

bool TqvCustomLang::NeedWriteTranslation(const QObject *Ancestor) const
{
    auto *ancestor = qobject_cast<const TqvCustomLang *>(Ancestor);
    // Without a translation ancestor the data is always written; with FUseInheritedData it never
    // is.
    if (!ancestor) return true;
    if (FUseInheritedData) return false;
    for (TStringsType k : AllStringsTypes()) {
        const TStrings *own = GetPropListByType(k);
        const TStrings *inherited = ancestor->GetPropListByType(k);
        // A kind missing on either side is not compared; only a differing text of a list both
        // sides have forces writing.
        if (own && inherited && own->Text() != inherited->Text()) return true;
    }
    return false;
}

void TqvCustomLang::ReadTranslations(TReader &Reader)
{
    Reader.ReadListBegin();
    const QString text = Reader.ReadString();
    Reader.ReadListEnd();
    ParseTranslationDataList(splitLines(text));
}

void TqvCustomLang::ReadForceUpdate(TReader &Reader)
{
    // Only ever sets the flag, so a false value leaves an earlier true in place.
    if (Reader.ReadBoolean()) FForceCurrentLangUpdate = true;
}

void TqvCustomLang::storeParsedLine(TStrings *List, const QString &Line, bool Merge)
{
    const QString d(LangDelimChar());
    if (Merge) {
        // When merging, a line matching an existing translation is merged into that entry instead
        // of being added a second time.
        const int k = IndexOfExistingTranslation(List, Line, d);
        if (k >= 0) {
            List->SetStrings(k, MergeTranslation(List->Strings(k), Line, d));
            return;
        }
    }
    // The form's own line (keyed by its class name) stands first.
    const QString owner = GetOwnerClassName();
    // The owner prefix is compared with letter case, and an empty class name never moves a line to
    // the front.
    if (!owner.isEmpty() && Line.startsWith(owner + d))
        List->Insert(0, Line);
    else
        List->Add(Line);
}

void TqvCustomLang::ParseTranslationDataList(const QStringList &Lines)
{
    // An inherited owner read from form data merges its lines into its ancestor's.
    const bool merge = FOnInher && !FQVBLoading;
    // Lists are cleared before their section is read unless merging into inherited data outside
    // the designer, so a merge keeps the ancestor's lines.
    const bool clear = !merge || FDesigning;
    bool unicodeSeen = false;
    const int last = int(Lines.size()) - 1;
    int i = 0;
    while (i <= last) {
        bool unicode = false;
        const int kind = headerKind(Lines.at(i), unicode);
        if (kind >= 0 && unicode) unicodeSeen = true;
        // A line naming no kind outside a section is skipped, and so is a header on the last line;
        // that header's list is not cleared and keeps its old lines.
        if (kind < 0 || i == last) {
            ++i;
            continue;
        }
        ++i;
        TStrings *list = GetPropListByType(TStringsType(kind));
        // A kind without a list skips only its header; its lines are then passed over one by one
        // by the outer loop, since they name no kind.
        if (!list) continue;
        list->BeginUpdate();
        if (clear) list->Clear();
        for (; i <= last; ++i) {
            bool ignored = false;
            // The next header ends the section; lines that decode to empty text are dropped.
            if (headerKind(Lines.at(i), ignored) >= 0) break;
            const QString line = qvSafeDecodeNewLines(Lines.at(i));
            if (!line.isEmpty()) storeParsedLine(list, line, merge);
        }
        list->EndUpdate();
    }
    // The charset table is rebuilt here because the conversion below reads it per language.
    UpdateCurrentCharset();
    // Conversion runs only when no header was Unicode and the data is not stored as UTF-8.
    if (unicodeSeen || FStoreAsUTF8) return;
    // Legacy 8-bit data: every text becomes 16-bit text in its language's charset.
    for (TStringsType k : AllStringsTypes()) {
        // Font and charset lists are left as they were read.
        if (k == TStringsType::stFonts || k == TStringsType::stCharSets) continue;
        if (TStrings *list = GetPropListByType(k)) ConvertList2Unicode(list);
    }
    const QChar d = LangDelimChar();
    for (int k = 0; k < FExtendedTranslations->Count(); ++k) {
        TqvExtendedItem *item = FExtendedTranslations->Items(k);
        // Item values carry no key, so a one-character key and the delimiter are put in front and
        // cut off afterwards: " |a|b|" converts and then loses its first two characters.
        item->SetValues(ConvertLine2Unicode(QStringLiteral(" ") + d + item->Values(), false).mid(2));
    }
}

QString TqvCustomLang::ConvertLine2Unicode(const QString &Line, bool WithoutKey)
{
    // The charset table is built when it holds fewer entries than there are languages.
    if (int(FCSArray.size()) < FNumLang) InitCharsets();
    const QChar d = LangDelimChar();
    const QString a = QString(Line).remove(QChar(0));
    // Language n uses FCSArray[n-1]: each field is narrowed to bytes in that charset, then read
    // back as UTF-8 (FStoreAsUTF8 with a key) or in the same charset.
    auto convert = [&](const QString &field, int language) {
        const quint8 charset = FCSArray[size_t(language - 1)];
        const QByteArray bytes = WideStringToAnsiStringCP(field, charset);
        return FStoreAsUTF8 && !WithoutKey ? qvUTF8Decode(bytes) : AnsiStringToWideStringCP(bytes, charset);
    };
    QString result;
    if (!WithoutKey) result = ExtractTranslation(a, d, 0) + d;
    // With WithoutKey the line has no key, so language i takes field i-1; the result always has
    // FNumLang fields, each followed by the delimiter, e.g. "K|x|y|" for two languages.
    for (int i = 1; i <= FNumLang; ++i) result += convert(ExtractTranslation(a, d, WithoutKey ? i - 1 : i), i) + d;
    return result;
}

void TqvCustomLang::ConvertList2Unicode(TStrings *List)
{
    for (int i = 0; i < List->Count(); ++i) List->SetStrings(i, ConvertLine2Unicode(List->Strings(i), false));
}

QString TqvCustomLang::ConvertLineFromUnicode(const QString &Line)
{
    if (int(FCSArray.size()) < FNumLang) InitCharsets();
    const QChar d = LangDelimChar();
    QString result = ExtractTranslation(Line, d, 0) + d;
    for (int i = 1; i <= FNumLang; ++i) {
        QString field = ExtractTranslation(Line, d, i);
        // A leading byte order mark is dropped from each field before the round trip through that
        // language's charset.
        if (field.startsWith(QChar(0xFEFF))) field.remove(0, 1);
        if (!field.isEmpty()) {
            const quint8 charset = FCSArray[size_t(i - 1)];
            field = AnsiStringToWideStringCP(WideStringToAnsiStringCP(field, charset), charset);
        }
        result += field + d;
    }
    return result;
}

void TqvCustomLang::InitCharsets()
{
    // One entry per language: the charset of language i sits at index i-1.
    FCSArray.assign(size_t(FNumLang), 0);
    for (int i = 1; i <= FNumLang; ++i) FCSArray[size_t(i - 1)] = GetCharsetForLanguage(i);
}

void TqvCustomLang::UpdateCurrentCharset()
{
    InitCharsets();
    // An active language outside 1 to the number of charsets gives charset 0.
    FCurrentCharset = FActLang >= 1 && FActLang <= int(FCSArray.size()) ? FCSArray[size_t(FActLang - 1)] : 0;
}
