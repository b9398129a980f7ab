#pragma once
// Qt's own texts (file dialogs, standard buttons, the XML reader's messages) in the
// studio's language: Qt's translation file for that language beside the studio's own.

#include <QString>

// Uses Qt's translation for the language named LanguageName ("German", "Russian", ...)
// in place of the one used before. English, or a language Qt has no translation file
// for, leaves Qt's own texts in English.
void UseQtTranslation(const QString &LanguageName);
