// Design-mode list building: collecting the form's texts into the translation lists.
#include "qvComp.h"

void TqvCustomLang::ComponentRenamed(const QString &, const QString &) {}
void TqvCustomLang::RemoveSmartExcl(TStrings *, const QString &, const QString &, TStringsType) {}
void TqvCustomLang::CheckRmdProps() {}
void TqvCustomLang::UpdateExtended() {}
void TqvCustomLang::GenerateDFMChange(const QString &, const QString &, const QString &, TStringsType, bool) {}
bool TqvCustomLang::NeedToReplaceTheCurrentPropValue(const QString &, const QString &) const { return false; }
bool qvIsStringOfGarbageOrEmpty(const QString &Text, const QString &SkipChars)
{
    for (QChar c : Text)
        if (!SkipChars.contains(c)) return false;
    return true;
}

void TqvCustomLang::BuildList() {}
