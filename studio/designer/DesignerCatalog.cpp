/*
 * Supplies the designer's control combo: a fixed list of control names never offered, a fixed
 * table from control names to display names, and DesignerControlItems, which asks the tooltip for
 * its controls and turns each kept one into a display text with its control. It also holds the
 * pencil outline of the in-place text edit button as SVG path data.
 */
#include "designer/DesignerCatalog.h"

#include "common/InspectorCatalog.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <algorithm>

const QStringList &ControlsToSkipInCombo()
{
    static const QStringList names{QStringLiteral("layoutTooltip")};
    return names;
}

const QStringList &ControlNamesTranslated()
{
    // Some display names repeat, for example "TextForNextButton" and "NextButtonText" both read
    // Text for Button "Next". A tooltip having both lists two equal entries.
    static const QStringList lines{
            QStringLiteral("pathToolTip=Tool-Tip Body"),
            QStringLiteral("RectangleBottom=Bottom Rectangle Section"),
            QStringLiteral("labelHeader=Header Label"),
            QStringLiteral("labelDescription=Description Label"),
            QStringLiteral("RRectButtonNext=Button \"Next\""),
            QStringLiteral("RRectButtonCancel=Button \"Cancel\""),
            QStringLiteral("TextForNextButton=Text for Button \"Next\""),
            QStringLiteral("TextForCancelButton=Text for Button \"Cancel\""),
            QStringLiteral("NextButtonText=Text for Button \"Next\""),
            QStringLiteral("CancelButtonText=Text for Button \"Cancel\""),
            QStringLiteral("Image=Image"),
            QStringLiteral("layoutManageTip=Buttons Panel"),
            QStringLiteral("SVGClose=SVG Image for \"Cancel\" button"),
            QStringLiteral("SVGNext=SVG Image for \"Next\" button"),
            QStringLiteral("RoundButtonCancel=Button \"Cancel\""),
            QStringLiteral("RoundButtonNext=Button \"Next\""),
    };
    return lines;
}

QString ControlDisplayName(const QString &Name)
{
    const QString mapped = NameValueLookup(ControlNamesTranslated(), Name);
    // Example: "labelHeader" shows as "Header Label". When the lookup gives an empty string, the
    // control name itself is shown.
    return mapped.isEmpty() ? Name : mapped;
}

QList<TDesignerControlItem> DesignerControlItems(TBaseToolTipObject *Tip)
{
    QList<TDesignerControlItem> items;
    // A null tooltip gives an empty list.
    if (!Tip) return items;
    TStringList list;
    Tip->GetControlsList(&list);
    for (int i = 0; i < list.Count(); ++i) {
        // The skip list is matched without regard to case, so "LayoutTooltip" is left out too.
        // qobject_cast gives a null control for a listed object that is not a TControl.
        if (ControlsToSkipInCombo().contains(list[i], Qt::CaseInsensitive)) continue;
        items.append({ControlDisplayName(list[i]), qobject_cast<TControl *>(list.Objects(i))});
    }
    // The comparison is ordinal and case sensitive, so every upper-case initial sorts before any
    // lower-case one. stable_sort keeps equal texts, such as two "Button \"Next\"" entries, in the
    // order the tooltip listed them.
    std::stable_sort(items.begin(), items.end(), [](const TDesignerControlItem &a, const TDesignerControlItem &b) {
        return QString::compare(a.Text, b.Text, Qt::CaseSensitive) < 0;
    });
    return items;
}

QString InplaceEditPencilPath()
{
    return QStringLiteral(
            "m 10.012502,0.52916663 c -0.1649103,0 -0.3298695,0.061955 -0.4559772,0.1852735 L 8.3742657,1.8717758 "
            "10.799412,4.2432651 11.981671,3.0859289 c 0.252216,-0.2466349 0.252216,-0.6451436 0,-0.8917785 L "
            "10.468481,0.71443943 C 10.342373,0.59112203 10.177413,0.52916663 10.012502,0.52916663 Z M 7.6820879,"
            "2.5486385 0.52916667,9.5432973 V 11.914787 H 2.9543139 L 10.107235,4.9201279 Z");
}
