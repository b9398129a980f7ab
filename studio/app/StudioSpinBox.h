#pragma once
// Number boxes that let the user type past their range: "90" in a box that ends at 72
// is kept while typing and becomes 72 when the box loses the focus or on Enter,
// instead of the second keystroke being refused. Text that is no number at all is
// still refused. A whole-number box given a decimal ("30.7" or "30,7", in any locale)
// keeps its whole part, 30; a decimal box reads "2.5" and "2,5" alike, as 2.5.

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace StudioSpinBoxes {

class TStudioSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit TStudioSpinBox(QWidget *Parent = nullptr);
    QValidator::State validate(QString &Text, int &Pos) const override;
    void fixup(QString &Text) const override;
};

class TStudioDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit TStudioDoubleSpinBox(QWidget *Parent = nullptr);
    QValidator::State validate(QString &Text, int &Pos) const override;
    void fixup(QString &Text) const override;
    double valueFromText(const QString &Text) const override;
};

} // namespace StudioSpinBoxes

using StudioSpinBoxes::TStudioDoubleSpinBox;
using StudioSpinBoxes::TStudioSpinBox;
