#pragma once
// Every registered studio form but the main window, built anew in each of the four
// languages, for the tests that look at all of them.

#include "app/StudioFormRegistry.h"

#include <functional>

namespace StudioFormWalk {
inline const char *const LanguageNames[] = {"", "English", "German", "Russian", "Spanish"};

// Visit gets each form in its language (1 to 4) and "<form class> <language>" to name it.
inline void
ForEachFormInEachLanguage(const std::function<void(QWidget *Form, int Language, const QString &Where)> &Visit)
{
    for (const TStudioFormEntry &e : StudioFormEntries()) {
        if (e.ClassName == QLatin1String("TfrmVeltoraStudioMain")) continue;
        for (int language = 1; language <= 4; ++language) {
            TqvCustomLang *lang = nullptr;
            std::unique_ptr<QWidget> form = e.Create(lang);
            lang->SetActLang(language);
            Visit(form.get(), language, e.ClassName + QLatin1Char(' ') + QLatin1String(LanguageNames[language]));
        }
    }
}
} // namespace StudioFormWalk
