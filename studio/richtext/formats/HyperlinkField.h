#pragma once
// Fields of RTF and DOCX that make links.

#include <QString>

// The target of a HYPERLINK field instruction: its first argument, with "#name" for
// a \l "name" switch. Any other field gives an empty target (no link). The target is
// kept as text only: nothing opens or fetches it.
QString HyperlinkFieldTarget(const QString &Instruction);
