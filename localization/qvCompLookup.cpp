// Text lookup by key: the texts code builds at run time come from here.
#include "qvComp.h"

#include "qvCustomDispatcher.h"
#include "text/qvTestModeInfo.h"
#include "text/qvTextTransforms.h"
#include "text/qvTranslationLine.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace {
// Sets the active language for one lookup and puts it back, also on failure.
class TemporaryLanguage
{
public:
    TemporaryLanguage(int &field, int language) : FField(field), FSaved(field) { field = language; }
    ~TemporaryLanguage() { FField = FSaved; }

private:
    int &FField;
    int FSaved;
};

bool hasKey(const QString &line, const QString &id, QChar d)
{
    // The key must be followed directly by the delimiter and matches without regard to case. For
    // example, "Title|x" matches "title", but "Titles|x" does not.
    return line.size() > id.size() && line.at(id.size()) == d && SameText(line.left(id.size()), id);
}
} // namespace

TqvCustomLang::Borrowing TqvCustomLang::findLender(const TStrings *List, bool StringsToo, const TqvCustomLang *&Lender,
                                                   const TStrings *&LenderList) const
{
    Lender = nullptr;
    LenderList = nullptr;
    // Dialog captions and locales are borrowed under loUseExtCommonStrings. The Strings list is
    // borrowed only when StringsToo is set and loUseExtUDStrings is on.
    const int kind = KindOfList(List);
    const bool common = FOptions.Contains(TVerbalixOption::loUseExtCommonStrings) &&
                        (kind == int(TStringsType::stDlgsCaptions) || kind == int(TStringsType::stLocales));
    const bool user =
            StringsToo && FOptions.Contains(TVerbalixOption::loUseExtUDStrings) && kind == int(TStringsType::stStrings);
    if (!common && !user) return Borrowing::None;
    // With borrowing enabled but no dispatcher, the caller answers with empty text, even when its
    // own list has the entry.
    if (!FLangDispatcher) return Borrowing::Empty;
    // The asking component is skipped and the lender does not borrow in turn, so two
    // components borrowing from each other cannot recurse.
    for (int i = 0; i < FLangDispatcher->GetVerbalixsCount(); ++i) {
        const TqvCustomLang *other = FLangDispatcher->GetVerbalixs(i);
        if (!other || other == this) continue;
        const TStrings *list = other->FLists[size_t(kind)];
        // The first other component whose list of the same kind is non-empty lends. When none has
        // one, the caller falls back to its own list.
        if (list->Count() > 0) {
            Lender = other;
            LenderList = list;
            return Borrowing::Lender;
        }
    }
    return Borrowing::None;
}

template <typename Ask>
bool TqvCustomLang::borrowed(const TStrings *List, bool StringsToo, Ask ask, QString &Answer) const
{
    const TqvCustomLang *lender = nullptr;
    const TStrings *lenderList = nullptr;
    // A true return means Answer is final and the caller's own list is not consulted.
    switch (findLender(List, StringsToo, lender, lenderList)) {
    case Borrowing::None: return false;
    case Borrowing::Empty: Answer.clear(); return true;
    case Borrowing::Lender: Answer = ask(lender, lenderList); return true;
    }
    return false;
}

QString TqvCustomLang::GetTextFrom(const TStrings *List, const QString &Id, bool UseDefault) const
{
    return lookupIn(List, Id, UseDefault, true);
}

QString TqvCustomLang::lookupIn(const TStrings *List, const QString &Id, bool UseDefault, bool Borrow) const
{
    if (!List) return QString();
    QString answer;
    const auto ask = [&](const TqvCustomLang *lender, const TStrings *list) {
        // The lender is asked with Borrow false, so the lookup stops after one hop.
        return lender->lookupIn(list, Id, UseDefault, false);
    };
    if (Borrow && borrowed(List, true, ask, answer)) return answer;
    const QChar d = LangDelimChar();
    // The Strings list is answered from FStringsColl, not from its lines, so it reflects the last
    // UpdateStrCollections.
    if (List == Strings()) {
        if (FRaiseExc) {
            int index = 0;
            // With FRaiseExc set, an ID missing from the collection throws, even when UseDefault
            // could have supplied a text.
            if (!FStringsColl->FindID(Id, index))
                throw ELanguageError(FormatText(QString::fromLatin1(SStringNotFound), {Id}));
        }
        QString text = FStringsColl->GetTranslationByID(Id, FActLang);
        // The fallback order is the active language, then the test-mode form of language 1, then
        // plain language 1 if UseDefault is set.
        if (text.isEmpty() && FActLang > 1 && InTestMode())
            text = CreateTestFromString(FStringsColl->GetTranslationByID(Id, 1));
        if (text.isEmpty() && UseDefault) text = FStringsColl->GetTranslationByID(Id, 1);
        return text;
    }
    // The matched entry is taken whole: a short entry never yields text of the next one.
    for (const QString &line : List->Lines()) {
        if (!hasKey(line, Id, d)) continue;
        // Translation memory and the default language can fill an empty text here, before test
        // mode or language 1 are tried.
        QString text = IntExtractTranslation(line, d, FActLang, true);
        if (text.isEmpty() && FActLang > 1 && InTestMode()) text = CreateStrForTestMode(line, d);
        if (text.isEmpty() && UseDefault) text = ExtractTranslation(line, d, 1);
        return text;
    }
    // Reached only when no line has the key. With FRaiseExc clear the answer is simply empty.
    if (FRaiseExc) throw ELanguageError(FormatText(QString::fromLatin1(SStringNotFound), {Id}));
    return QString();
}

QString TqvCustomLang::GetText(const QString &Id) const
{
    // The language 1 fallback applies only with ttGetDefault. Escaped strings are decoded after
    // the lookup, so the fallback text is decoded too.
    const QString text = GetTextFrom(Strings(), Id, FTranslateType == TTranslateType::ttGetDefault);
    return FEscapedStrings ? StrEscapedToString(text) : text;
}

QString TqvCustomLang::GetTextOrDefault(const QString &Id)
{
    // Without a default language, language 1 stands in for any empty translation.
    if (!FUseDefaultLanguage) {
        const QString text = GetTextFrom(Strings(), Id, true);
        return FEscapedStrings ? StrEscapedToString(text) : text;
    }
    QString text = GetText(Id);
    if (text.isEmpty()) {
        // The active language switches to the default only for these lookups and is restored on
        // scope exit. Language 1 is the last resort.
        TemporaryLanguage language(FActLang, FDefaultLanguage);
        text = GetText(Id);
        if (text.isEmpty()) text = GetTextFrom(Strings(), Id, true);
    }
    return text;
}

QString TqvCustomLang::GetTextOrDefined(const QString &Id, int N)
{
    QString text = GetText(Id);
    // An N outside 1..FNumLang is ignored, and the empty text is returned.
    if (text.isEmpty() && N >= 1 && N <= FNumLang) {
        TemporaryLanguage language(FActLang, N);
        text = GetText(Id);
    }
    return text;
}

QString TqvCustomLang::GetDefaultText(const QString &Id)
{
    // GetText's own fallback to language 1 still applies only under ttGetDefault.
    TemporaryLanguage language(FActLang, FUseDefaultLanguage ? FDefaultLanguage : 1);
    return GetText(Id);
}

QString TqvCustomLang::GetTextFromByIndex(const TStrings *List, int Index, bool UseDefault) const
{
    return lineTextAt(List, Index, UseDefault, true);
}

QString TqvCustomLang::lineTextAt(const TStrings *List, int Index, bool UseDefault, bool Borrow) const
{
    if (!List) return QString();
    QString answer;
    const auto ask = [&](const TqvCustomLang *lender, const TStrings *list) {
        return lender->lineTextAt(list, Index, UseDefault, false);
    };
    // Index lookups never borrow the Strings list, because StringsToo is false here.
    if (Borrow && borrowed(List, false, ask, answer)) return answer;
    // An index out of range gives empty text, not an exception.
    if (Index < 0 || Index >= List->Count()) return QString();
    const QString line = List->Strings(Index);
    QString text = ExtractTranslation(line, LangDelimChar(), FActLang);
    if (text.isEmpty() && UseDefault) text = ExtractTranslation(line, LangDelimChar(), 1);
    return text;
}

QString TqvCustomLang::GetStringValue(const TStrings *List, const QString &Id, int N) const
{
    if (!List) return QString();
    const QChar d = LangDelimChar();
    // Normally the last line with the key wins. With FStoreAsUTF8 set, the first one wins, except
    // in the charsets and fonts lists.
    const bool firstWins = FStoreAsUTF8 && List != CharSets() && List != Fonts();
    QString found;
    for (const QString &line : List->Lines()) {
        if (!hasKey(line, Id, d)) continue;
        found = ExtractTranslation(line, d, N);
        if (firstWins) break;
    }
    return found;
}

QString TqvCustomLang::IntExtractTranslation(const QString &Line, QChar D, int N, bool AllowMemory) const
{
    QString text = ExtractTranslation(Line, D, N);
    // Translation memory is asked with the language 1 text and only for languages above 1. The
    // default language is tried last, and only when it differs from N.
    if (text.isEmpty() && AllowMemory && N > 1) MemoryTranslation(ExtractTranslation(Line, D, 1), N, text);
    if (FUseDefaultLanguage && text.isEmpty() && N != FDefaultLanguage)
        text = ExtractTranslation(Line, D, FDefaultLanguage);
    return text;
}

// ---- editing the Strings list ------------------------------------------------------

// Deletes the first Strings line that begins with Id and the delimiter.
static void deleteFirstLineOf(TStrings *strings, const QString &Id, QChar d)
{
    // Only the first line with this key is removed; later duplicates stay.
    const int i = IndexOfKeyedLine(strings, Id, d);
    if (i >= 0) strings->Delete(i);
}

void TqvCustomLang::AddString(const QString &Id, const QStringList &Values)
{
    const QChar d = LangDelimChar();
    TStrings *strings = Strings();
    // Any existing entry is replaced rather than duplicated.
    deleteFirstLineOf(strings, Id, d);
    QStringList texts;
    // Values are fitted to FNumLang. For example, with 3 languages, "a" becomes a, "", "" and
    // extra values are dropped.
    for (int i = 0; i < FNumLang; ++i) texts << (i < Values.size() ? Values.at(i) : QString());
    strings->Add(BuildLine(Id, texts, d));
    FStringsColl->Add(Id)->SetValues(texts);
    FStringsColl->Sort(!FStringsColl->Sorted());
}

void TqvCustomLang::DeleteString(const QString &Id)
{
    deleteFirstLineOf(Strings(), Id, LangDelimChar());
    int index = 0;
    if (FStringsColl->FindID(Id, index)) FStringsColl->Delete(index);
}

void TqvCustomLang::ReplaceStringValue(TStrings *List, const QString &Id, const QString &Value, int N)
{
    // Language numbers below 1 and null lists are ignored. Only the first line whose key matches
    // is changed, and lines without a delimiter are skipped.
    if (!List || N < 1) return;
    const QChar d = LangDelimChar();
    for (int i = 0; i < List->Count(); ++i) {
        const QString line = List->Strings(i);
        if (!line.contains(d) || !SameText(LineKey(line, d), Id)) continue;
        // A short line gets empty texts up to language N, so the value lands in its place.
        List->SetStrings(i, ReplaceLineField(line, N, Value, d));
        // Outside design mode both collections get the same value, with their texts padded up to
        // language N.
        if (List == Strings() && !FDesigning) {
            for (TqvStringsCollection *coll : {FStringsColl, FLangStringsColl}) {
                const int k = coll->GetIDIndex(Id);
                if (k < 0) continue;
                QStringList values = coll->Items(k)->Values();
                while (values.size() < N) values << QString();
                values[N - 1] = Value;
                coll->Items(k)->SetValues(values);
            }
        }
        return;
    }
}

void TqvCustomLang::LoadStringsColl(TqvStringsCollection *Coll, int SortKey)
{
    const QChar d = LangDelimChar();
    Coll->Clear();
    // Items are added unsorted and sorted once at the end by SortKey.
    Coll->SetSorted(false);
    for (const QString &line : Strings()->Lines()) {
        // Texts are split on the delimiter: a multi-line text stays one language's text.
        const QStringList fields = LineFields(line, d);
        // Lines that yield no fields produce no item.
        if (fields.isEmpty()) continue;
        TqvStringsCollectionItem *item = Coll->Add();
        item->SetID(fields.first());
        item->SetValues(fields.mid(1));
    }
    Coll->SortID = SortKey;
    Coll->Sort(true);
}

void TqvCustomLang::UpdateStrCollections()
{
    // In design mode the collections are left as they are, so Strings lookups see their previous
    // content.
    if (FDesigning) return;
    LoadStringsColl(FStringsColl, 0);
    // The resource-strings collection exists only with an owner and is sorted by the resource
    // language.
    if (FHandleResourceStrings && OwnerObject()) LoadStringsColl(FLangStringsColl, FResourceLanguageIndex);
}

// ---- test mode and translation memory -----------------------------------------------

bool TqvCustomLang::InTestMode() const
{
    return FLangDispatcher && FLangDispatcher->TestModeInfo() && FLangDispatcher->TestModeInfo()->Active();
}

QString TqvCustomLang::CreateStrForTestMode(const QString &Line, QChar D) const
{
    const QString base = ExtractTranslation(Line, D, 1);
    // An empty base text stays empty rather than becoming padding.
    return base.isEmpty() ? base : CreateTestFromString(base);
}

QString TqvCustomLang::CreateTestFromString(const QString &S) const
{
    const TTestModeInfo *info = FLangDispatcher ? FLangDispatcher->TestModeInfo() : nullptr;
    if (!info || S.isEmpty()) return S;
    switch (info->Kind()) {
    case TTestModeKind::tmkFlipCase: return qvFlipCase(S);
    case TTestModeKind::tmkExpandChars:
        return qvExpandStringByChars(S, info->ExpandCharsPercent(), info->PaddingChar());
    case TTestModeKind::tmkExpandWidth: break;
    }
    // Widths in the application's default font; without a GUI, characters count as 1.
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    const QFontMetrics metrics = gui ? QFontMetrics(QGuiApplication::font()) : QFontMetrics(QFont());
    auto width = [&](const QString &text) { return gui ? metrics.horizontalAdvance(text) : int(text.size()); };
    const int base = width(S);
    // For example, a base width of 100 with 30 percent gives a target of 130.
    const int target = base + int(qint64(info->ExpandWidthPercent()) * base / 100);
    // A padding character that measures 0 would never reach the target: the number of
    // inserted characters is bounded.
    const int limit = 4 * int(S.size() + 1) * (1 + qMax(0, info->ExpandWidthPercent()) / 100);
    // Padding goes in every second position from the right and wraps back to the end. For example,
    // "ABCD" with '_' becomes "ABC_D" and then "A_BC_D". Because the loop runs at least once, one
    // padding character is always added.
    QString r = S.toUpper();
    int p = int(r.size());
    int inserted = 0;
    do {
        r.insert(qBound(0, p - 1, int(r.size())), info->PaddingChar());
        ++inserted;
        p -= 2;
        if (p <= 1) p = int(r.size()) - 1;
    } while (width(r) < target && inserted < limit);
    return r;
}

bool TqvCustomLang::MemoryTranslation(const QString &Base, int Lang, QString &Translation) const
{
    // Memory is used only at run time, for languages above 1, and only when the dispatcher allows
    // it for components.
    if (FDesigning || Lang <= 1 || !FLangDispatcher || !FLangDispatcher->UseTranslationMemoryForComponents())
        return false;
    // The target language is passed by its name, so that name must be present in FLangNames.
    if (Lang > FLangNames->Count()) return false;
    QString text;
    if (!FLangDispatcher->TranslationMemory(Base, FLangNames->Strings(Lang - 1), text)) return false;
    Translation = text;
    return true;
}

// ---- string identifiers ---------------------------------------------------------------

QString TqvCustomLang::GetStringID(int Index) const
{
    // Unlike the lookups, a bad index throws EListError here.
    if (Index < 0 || Index >= Strings()->Count()) throw EListError(QStringLiteral("List index is out of bounds!"));
    return LineKey(Strings()->Strings(Index), LangDelimChar());
}

int TqvCustomLang::GetIDIndex(const QString &Id) const
{
    const QChar d = LangDelimChar();
    // Keys compare case-insensitively for ASCII letters only, and the first match wins.
    for (int i = 0; i < Strings()->Count(); ++i)
        if (qvCompareText(LineKey(Strings()->Strings(i), d), Id) == 0) return i;
    return -1;
}

void TqvCustomLang::ClearTranslations()
{
    // Kinds without a list are skipped. Extended items are cleared and the collections rebuilt, so
    // lookups see the empty state.
    for (TStrings *list : FLists)
        if (list) list->Clear();
    FExtendedTranslations->Clear();
    UpdateStrCollections();
}

int qvCompareText(const QString &A, const QString &B)
{
    // Only ASCII a-z are folded, and other characters compare by UTF-16 code unit. For example,
    // "a" against "B" compares 'A' (65) with 'B' (66) and returns -1.
    auto fold = [](char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; };
    const int n = int(qMin(A.size(), B.size()));
    for (int i = 0; i < n; ++i) {
        const char16_t a = fold(A.at(i).unicode()), b = fold(B.at(i).unicode());
        if (a != b) return a < b ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first. For example, "abc" against
    // "ABCD" returns -1.
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

int qvCompareStr(const QString &A, const QString &B)
{
    // A case-sensitive code-unit comparison, with the result reduced to -1, 0 or 1.
    const int r = QString::compare(A, B, Qt::CaseSensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
