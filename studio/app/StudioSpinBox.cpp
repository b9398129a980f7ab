#include "app/StudioSpinBox.h"

#include <cmath>
#include <optional>

namespace StudioSpinBoxes {
namespace {
// The typed text without the box's prefix and suffix.
QString bareText(const QString &Prefix, const QString &Suffix, QString Text)
{
    Text = Text.trimmed();
    if (!Prefix.isEmpty() && Text.startsWith(Prefix)) Text.remove(0, Prefix.size());
    if (!Suffix.isEmpty() && Text.endsWith(Suffix)) Text.chop(Suffix.size());
    return Text.trimmed();
}

// The typed number, or nothing when Text is no number in the box's locale. A sign
// alone is the start of one.
std::optional<qlonglong> typedInteger(const QSpinBox *Box, const QString &Text)
{
    const QString bare = bareText(Box->prefix(), Box->suffix(), Text);
    if (bare == QLatin1String("-") || bare == QLatin1String("+")) return 0;
    bool ok = false;
    const qlonglong v = Box->locale().toLongLong(bare, &ok);
    if (!ok) return std::nullopt;
    return v;
}

// Where the first "." or "," is; -1 without one.
qsizetype decimalMark(const QString &Bare)
{
    for (qsizetype i = 0; i < Bare.size(); ++i)
        if (Bare.at(i) == QLatin1Char('.') || Bare.at(i) == QLatin1Char(',')) return i;
    return -1;
}

// In a whole-number box "." and "," are decimal marks whatever the locale, never group
// separators: "30.7" and "30,7" keep their whole part, 30 (towards zero, as the
// program's whole numbers are truncated), instead of becoming 307. Nothing when Text
// has no mark, or more than digits after it ("3.x", "3.4.5").
std::optional<qlonglong> wholePartOfDecimal(const QSpinBox *Box, const QString &Text)
{
    const QString bare = bareText(Box->prefix(), Box->suffix(), Text);
    const qsizetype mark = decimalMark(bare);
    if (mark < 0) return std::nullopt;
    for (const QChar c : bare.mid(mark + 1))
        if (!c.isDigit()) return std::nullopt;
    const QString whole = bare.left(mark);
    if (whole.isEmpty() || whole == QLatin1String("-") || whole == QLatin1String("+")) return 0;
    bool ok = false;
    const qlonglong v = Box->locale().toLongLong(whole, &ok);
    if (!ok) return std::nullopt;
    return v;
}

// The typed number of a decimal box, or nothing. "." and "," are both the decimal mark,
// whatever the locale, never group separators: "2.5" on a German desktop and "2,5" on
// an English one are 2.5, not 25. One mark at most, and no more decimals than the box
// shows.
std::optional<double> typedDouble(const QDoubleSpinBox *Box, const QString &Text)
{
    QString bare = bareText(Box->prefix(), Box->suffix(), Text);
    const qsizetype mark = decimalMark(bare);
    if (mark >= 0) {
        if (decimalMark(bare.mid(mark + 1)) >= 0 || bare.size() - mark - 1 > Box->decimals()) return std::nullopt;
        bare[mark] = QLatin1Char('.');
    }
    for (qsizetype i = 0; i < bare.size(); ++i)
        if (!bare.at(i).isDigit() && i != mark &&
            !(i == 0 && (bare.at(0) == QLatin1Char('-') || bare.at(0) == QLatin1Char('+'))))
            return std::nullopt;
    if (bare.isEmpty() || bare == QLatin1String("-") || bare == QLatin1String("+") || bare == QLatin1String(".") ||
        bare == QLatin1String("-.") || bare == QLatin1String("+."))
        return 0.0;
    bool ok = false;
    const double v = QLocale::c().toDouble(bare, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}
} // namespace

TStudioSpinBox::TStudioSpinBox(QWidget *Parent) : QSpinBox(Parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State TStudioSpinBox::validate(QString &Text, int &Pos) const
{
    // Read here, before QSpinBox would take the mark for a group separator.
    if (decimalMark(bareText(prefix(), suffix(), Text)) >= 0)
        return wholePartOfDecimal(this, Text) ? QValidator::Intermediate : QValidator::Invalid;
    const QValidator::State state = QSpinBox::validate(Text, Pos);
    if (state != QValidator::Invalid) return state;
    // A number past the range is taken for now and clamped once the box is left.
    return typedInteger(this, Text) ? QValidator::Intermediate : QValidator::Invalid;
}

void TStudioSpinBox::fixup(QString &Text) const
{
    std::optional<qlonglong> v = wholePartOfDecimal(this, Text);
    if (!v) v = typedInteger(this, Text);
    if (v) {
        Text = prefix() + textFromValue(int(qBound(qlonglong(minimum()), *v, qlonglong(maximum())))) + suffix();
        return;
    }
    QSpinBox::fixup(Text);
}

TStudioDoubleSpinBox::TStudioDoubleSpinBox(QWidget *Parent) : QDoubleSpinBox(Parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State TStudioDoubleSpinBox::validate(QString &Text, int &) const
{
    // Read here, before QDoubleSpinBox would take one of the marks for a group separator.
    const std::optional<double> v = typedDouble(this, Text);
    if (!v) return QValidator::Invalid;
    const QString bare = bareText(prefix(), suffix(), Text);
    const bool complete = !bare.isEmpty() && bare.back().isDigit();
    return complete && *v >= minimum() && *v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

double TStudioDoubleSpinBox::valueFromText(const QString &Text) const
{
    const std::optional<double> v = typedDouble(this, Text);
    return v ? *v : QDoubleSpinBox::valueFromText(Text);
}

void TStudioDoubleSpinBox::fixup(QString &Text) const
{
    if (const auto v = typedDouble(this, Text)) {
        Text = prefix() + textFromValue(qBound(minimum(), *v, maximum())) + suffix();
        return;
    }
    QDoubleSpinBox::fixup(Text);
}

} // namespace StudioSpinBoxes
