#pragma once
// One input of the translation-data fuzz target, shared with the test that replays its
// regression corpus. The first byte chooses the reader: even, the "TranslationData"
// value of a linked component (bit 1: as an inherited owner); odd, a whole component
// stream into a main window's component. The rest are the bytes read. The component
// is then loaded, asked for texts and its data written and read again. A refused input
// throws an Exception; anything else is a fault.

#include <QByteArray>

void ReadTranslationFuzzInput(const QByteArray &Input);
