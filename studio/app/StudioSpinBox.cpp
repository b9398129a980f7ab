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

// The typed number, or nothing when Text is no number in the box's locale.
std::optional<qlonglong> typedInteger(const QSpinBox *Box, const QString &Text)
{
    bool ok = false;
    const qlonglong v = Box->locale().toLongLong(bareText(Box->prefix(), Box->suffix(), Text), &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<double> typedDouble(const QDoubleSpinBox *Box, const QString &Text)
{
    const QString bare = bareText(Box->prefix(), Box->suffix(), Text);
    bool ok = false;
    const double v = Box->locale().toDouble(bare, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    // No more decimals than the box shows.
    const qsizetype point = bare.indexOf(Box->locale().decimalPoint());
    if (point >= 0 && bare.size() - point - 1 > Box->decimals()) return std::nullopt;
    return v;
}
} // namespace

TStudioSpinBox::TStudioSpinBox(QWidget *Parent) : QSpinBox(Parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State TStudioSpinBox::validate(QString &Text, int &Pos) const
{
    const QValidator::State state = QSpinBox::validate(Text, Pos);
    if (state != QValidator::Invalid) return state;
    // A number past the range is taken for now and clamped once the box is left.
    return typedInteger(this, Text) ? QValidator::Intermediate : QValidator::Invalid;
}

void TStudioSpinBox::fixup(QString &Text) const
{
    if (const auto v = typedInteger(this, Text)) {
        Text = prefix() + textFromValue(int(qBound(qlonglong(minimum()), *v, qlonglong(maximum())))) + suffix();
        return;
    }
    QSpinBox::fixup(Text);
}

TStudioDoubleSpinBox::TStudioDoubleSpinBox(QWidget *Parent) : QDoubleSpinBox(Parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State TStudioDoubleSpinBox::validate(QString &Text, int &Pos) const
{
    const QValidator::State state = QDoubleSpinBox::validate(Text, Pos);
    if (state != QValidator::Invalid) return state;
    return typedDouble(this, Text) ? QValidator::Intermediate : QValidator::Invalid;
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
