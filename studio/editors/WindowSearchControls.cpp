/*
 * Builds and keeps in step the owner and title rows. NewWindowNameRow creates one row's named
 * widgets, and FillWindowNameRows loads a target's names, Ignore boxes and choices into both rows.
 * ApplyIgnoreBoxes reads the rows back as find attributes and sets which controls are enabled.
 * FillWindowNameRows changes no enabled state itself.
 */
#include "editors/WindowSearchControls.h"

#include "app/FormBuilding.h"
#include "tooltips/_VeltoraTargetWinHelper.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

TWindowNameRow NewWindowNameRow(QWidget *Parent, const char *Prefix)
{
    const QByteArray p(Prefix);
    TWindowNameRow r;
    r.Box = NewNamed<QLineEdit>(Parent, QByteArray("ed" + p).constData());
    r.Ignore = NewNamed<QCheckBox>(Parent, QByteArray("ckbIgnore" + p).constData(), QStringLiteral("Ignore"));
    // The radio buttons get their own container as parent, which makes them an exclusive pair
    // apart from other radio buttons under Parent.
    r.Choice = NewNamed<QWidget>(Parent, QByteArray("layout" + p + "Match").constData());
    r.Matches =
            NewNamed<QRadioButton>(r.Choice, QByteArray("rb" + p + "Matches").constData(), QStringLiteral("Matches"));
    r.Contains =
            NewNamed<QRadioButton>(r.Choice, QByteArray("rb" + p + "Contains").constData(), QStringLiteral("Contains"));
    HBox(r.Choice, {r.Matches, r.Contains, nullptr}, 0);
    return r;
}

TFindWindowAttributes ApplyIgnoreBoxes(const TWindowNameRow &Owner, const TWindowNameRow &Title)
{
    TFindWindowAttributes attributes;
    const std::pair<const TWindowNameRow *, TFindWindowAttribute> rows[] = {
            {&Owner, TFindWindowAttribute::fwaClassName}, {&Title, TFindWindowAttribute::fwaTitle}};
    for (const auto &[row, attribute] : rows) {
        const bool used = !row->Ignore->isChecked();
        // "Ignore" itself may be switched off (not merely inside a disabled panel).
        for (QWidget *w : {static_cast<QWidget *>(row->Box), static_cast<QWidget *>(row->Matches),
                           static_cast<QWidget *>(row->Contains)})
            w->setEnabled(used && !row->Ignore->testAttribute(Qt::WA_ForceDisabled));
        if (used) attributes.Include(attribute);
    }
    return attributes;
}

void FillWindowNameRows(const TWindowNameRow &Owner, const TWindowNameRow &Title,
                        const TVeltoraIntroTargetWindowInfo *Target)
{
    // Target is dereferenced without a check, so it must not be null.
    Owner.Box->setText(Target->TopWindowClassName());
    Title.Box->setText(Target->TopWindowTitle());
    Owner.Ignore->setChecked(!Target->FindWindowAttributes().Contains(TFindWindowAttribute::fwaClassName));
    Title.Ignore->setChecked(!Target->FindWindowAttributes().Contains(TFindWindowAttribute::fwaTitle));
    (Target->TopWindowClassInclude() ? Owner.Contains : Owner.Matches)->setChecked(true);
    (Target->TopWindowTitleInclude() ? Title.Contains : Title.Matches)->setChecked(true);
}
