#pragma once
// Translation of the program's own resource strings (texts passed through Qt's
// translator) by one translation component: a text found by its text in the
// component's ResourceLanguageIndex is replaced by the active language's text.

class TqvCustomLang;

// The component that translates resource strings, or null.
TqvCustomLang *ResourceHandler();
// Makes Lang the handler (when there is none yet) and installs the hook once.
bool qvInstallResourceStringHook(TqvCustomLang *Lang);
// Clears the handler when it is Lang; the hook stays installed and finds no handler.
void qvReleaseResourceHandler(TqvCustomLang *Lang);
