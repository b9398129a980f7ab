#pragma once
// One input of the translation-file fuzz target, shared with the test that replays its
// regression corpus. The first byte chooses the reader: even, a QVL text; odd, a QVB
// file. The rest are the file's bytes; what reads is loaded into a form, switched
// through its languages and written again. A refused input throws an Exception;
// anything else is a fault.

#include <QByteArray>

void ReadTranslationFileFuzzInput(const QByteArray &Input);
