#include "richtext/formats/HyperlinkField.h"

#include <QStringList>

// The target of a HYPERLINK field: its first argument, and "#name" for \l "name".
// Any other field gives no link.
QString HyperlinkFieldTarget(const QString &Instruction)
{
    const QString text = Instruction.trimmed();
    if (!text.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) return QString();
    QStringList args;
    QString current;
    bool quoted = false, any = false;
    // Starting at 9 skips the nine letters of "HYPERLINK"; its case was already checked.
    for (qsizetype i = 9; i < text.size(); ++i) {
        QChar c = text.at(i);
        // Inside quotes a backslash escapes only a quote or another backslash; any other backslash
        // stays as typed.
        if (quoted && c == QLatin1Char('\\') && i + 1 < text.size() &&
            (text.at(i + 1) == QLatin1Char('"') || text.at(i + 1) == QLatin1Char('\\'))) {
            current += text.at(++i); // an escaped quote or backslash
            any = true;
        } else if (c == QLatin1Char('"')) {
            // A closing quote always ends an argument, so "" gives an empty one. An opening quote
            // does not end one, so abc"def" reads as the single argument abcdef.
            if (quoted) {
                args.append(current);
                current.clear();
                any = false;
            }
            quoted = !quoted;
        } else if (c.isSpace() && !quoted) {
            if (any) args.append(current);
            current.clear();
            any = false;
        } else {
            if (c == QLatin1Char('\\') && !quoted && i + 1 < text.size()) {
                current += c;
                c = text.at(++i);
            }
            current += c;
            any = true;
        }
    }
    if (any) args.append(current);
    QString target;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("\\l") && i + 1 < args.size()) {
            target += QLatin1Char('#') + args.at(++i);
        } else if (args.at(i).startsWith(QLatin1Char('\\'))) {
            // Only a two-character switch such as \o takes the next argument as its own, and only
            // when that argument is not itself a switch.
            if (args.at(i).size() == 2 && i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1Char('\\')))
                ++i; // a switch's argument
        } else if (target.isEmpty()) {
            target = args.at(i);
        }
    }
    return target.left(2048);
}
