// Whole language columns of the translation component: move, delete and insert a
// language in every list, extended item and the language names. The arguments are
// checked before anything changes, and the active, default and resource language
// numbers go on naming the same languages.
#include "qvComp.h"

#include "text/qvTranslationLine.h"

namespace {
// The result always ends with the delimiter. For example, fields K, a, b with '|' give "K|a|b|".
QString joinLine(const QStringList &Fields, QChar D) { return Fields.join(D) + D; }

// Where language I goes when a language moves from F to T.
int movedIndex(int I, int F, int T)
{
    if (I == F) return T;
    if (F < T && I > F && I <= T) return I - 1;
    if (T < F && I >= T && I < F) return I + 1;
    return I;
}
} // namespace

QString qvRemoveLanguageInString(const QString &S, int N, QChar D)
{
    QStringList fields = LineFields(S, D);
    // Field 0 is the key, so N counts languages from 1. An N outside the fields only rejoins the
    // line with a trailing delimiter.
    if (fields.isEmpty()) return S;
    if (N >= 1 && N < fields.size()) fields.removeAt(N);
    return joinLine(fields, D);
}

void qvRemoveLanguageInList(TStrings *List, int N, QChar D)
{
    for (int i = List->Count() - 1; i >= 0; --i) List->SetStrings(i, qvRemoveLanguageInString(List->Strings(i), N, D));
}

QString qvMoveLanguageInString(const QString &S, int F, int T, QChar D)
{
    if (F == T) return S;
    QStringList fields = LineFields(S, D);
    // Both positions must be existing language fields; otherwise the line is returned untouched.
    if (F < 1 || T < 1 || F >= fields.size() || T >= fields.size()) return S;
    fields.move(F, T);
    return joinLine(fields, D);
}

void qvMoveLanguageInList(TStrings *List, int F, int T, QChar D)
{
    if (F == T) return;
    for (int i = List->Count() - 1; i >= 0; --i) List->SetStrings(i, qvMoveLanguageInString(List->Strings(i), F, T, D));
}

void TqvCustomLang::checkLanguageNumber(int N, int Count) const
{
    // Valid numbers run from 1 to Count. Anything else throws before any list is touched.
    if (N < 1 || N > Count)
        throw ELanguageError(FormatText(QString::fromLatin1(SInvalidLanguage), {IntToStr(N), IntToStr(Count)}));
}

void TqvCustomLang::remapLanguageNumbers(const std::function<int(int)> &Map)
{
    // Each number is mapped and then clamped to 1..FNumLang. The language name is refreshed only
    // when the names list covers the active number.
    FActLang = qBound(1, Map(FActLang), FNumLang);
    FDefaultLanguage = qBound(1, Map(FDefaultLanguage), FNumLang);
    FResourceLanguageIndex = qBound(1, Map(FResourceLanguageIndex), FNumLang);
    if (FLangNames->Count() >= FActLang) FLanguage = FLangNames->Strings(FActLang - 1);
}

void TqvCustomLang::MoveLanguage(int From, int To)
{
    checkLanguageNumber(From, FNumLang);
    checkLanguageNumber(To, FNumLang);
    // Both numbers are checked before this early exit, so an invalid equal pair still throws.
    if (From == To) return;
    const QChar d = LangDelimChar();
    for (TStringsType kind : AllStringsTypes())
        if (TStrings *list = GetPropListByType(kind)) {
            NormalizeList(list);
            qvMoveLanguageInList(list, From, To, d);
        }
    for (int i = 0; i < FExtendedTranslations->Count(); ++i) {
        TqvExtendedItem *item = FExtendedTranslations->Items(i);
        // Extended values carry no key, so a leading delimiter gives them an empty field 0 and
        // lets the line helpers be reused.
        QString line = QString(d) + item->Values();
        // The line is padded to FNumLang + 1 delimiters so that both positions exist. For example,
        // with 3 languages, "|a|" has 2 delimiters and becomes "|a|||".
        const int missing = FNumLang + 1 - int(line.count(d));
        if (missing > 0) line += QString(missing, d);
        item->SetValues(qvMoveLanguageInString(line, From, To, d).mid(1));
    }
    // Missing names are generated so that both indices exist for Move.
    while (FLangNames->Count() < FNumLang)
        FLangNames->Add(QStringLiteral("Language N") + IntToStr(FLangNames->Count() + 1));
    FLangNames->Move(From - 1, To - 1);
    remapLanguageNumbers([&](int i) { return movedIndex(i, From, To); });
    UpdateStrCollections();
}

void TqvCustomLang::DeleteLanguage(int N)
{
    checkLanguageNumber(N, FNumLang);
    // The last remaining language cannot be removed.
    if (FNumLang == 1) throw ELanguageError(QString::fromLatin1(SCannotDeleteOnlyLanguage));
    const QChar d = LangDelimChar();
    for (TStringsType kind : AllStringsTypes())
        if (TStrings *list = GetPropListByType(kind)) {
            NormalizeList(list);
            qvRemoveLanguageInList(list, N, d);
        }
    for (int i = 0; i < FExtendedTranslations->Count(); ++i) {
        TqvExtendedItem *item = FExtendedTranslations->Items(i);
        // The key field is dropped, the texts are padded to FNumLang, and the deleted language is
        // removed. At most FNumLang - 1 texts are kept, followed by a trailing delimiter.
        QStringList texts = LineFields(QString(d) + item->Values(), d).mid(1);
        while (texts.size() < FNumLang) texts << QString();
        texts.removeAt(N - 1);
        item->SetValues(texts.mid(0, FNumLang - 1).join(d) + d);
    }
    if (N - 1 < FLangNames->Count()) FLangNames->Delete(N - 1);
    --FNumLang;
    // Numbers above N shift down by one, while N itself is clamped afterwards. For example, with 3
    // languages, an active language 3 that is deleted becomes 2.
    remapLanguageNumbers([&](int i) { return i > N ? i - 1 : i; });
    UpdateStrCollections();
}

void TqvCustomLang::InsertLanguage(int Position, const QString &Name)
{
    // Position may be FNumLang + 1, which appends the new language at the end.
    checkLanguageNumber(Position, FNumLang + 1);
    // These numbers are saved and restored around SetNumLang. MoveLanguage then remaps them, so
    // they keep naming the same languages.
    const int active = FActLang, def = FDefaultLanguage, res = FResourceLanguageIndex;
    SetNumLang(FNumLang + 1);
    FLangNames->SetStrings(FNumLang - 1, Name);
    FActLang = active;
    FDefaultLanguage = def;
    FResourceLanguageIndex = res;
    // The new language is added last and then moved into place. For example, inserting at 1 among
    // 3 languages with active language 2 leaves active at 3.
    MoveLanguage(FNumLang, Position);
}
