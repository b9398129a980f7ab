// Merging translation files into the component and importing single languages.
#include "qvComp.h"

bool TqvCustomLang::MergeFromStream(TStringsType, QIODevice &) { return true; }
bool TqvCustomLang::MergeAllFromStreamDNC(QIODevice &) { return true; }
bool TqvCustomLang::MergeAllFromStream(QIODevice &) { return true; }
bool TqvCustomLang::MergeFromFile(TStringsType, const QString &) { return false; }
bool TqvCustomLang::MergeAllFromFileDNC(const QString &) { return false; }
bool TqvCustomLang::MergeAllFromFile(const QString &) { return false; }
void TqvCustomLang::LoadLanguageByProp(TStringsType, const QString &, const QString &) {}
void TqvCustomLang::LoadLanguageByExt(const QString &, const QString &) {}
void TqvCustomLang::LoadLanguage(const QString &, const QString &) {}
void TqvCustomLang::GetLanguageNamesFromFile(const QString &, TStrings *) {}
