/*
 * FillBenchProject registers the engine classes, then adds the tooltips, cycling through the
 * registered kinds by index, naming each and filling balloon text; BenchRichText supplies the
 * encoded rich text that balloons share.
 */
#pragma once
// The project every benchmark measures: tooltips of the nine registered kinds in
// turn, plain and rich text, with a dimmed background on every third balloon and an
// embedded sound on every fourth tooltip.

#include "common/_VeltoraCommonUtils.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "richtext/RichTextDocument.h"
#include "rtl/TypInfo.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

// Rich text of a centred paragraph with bold, italic and a link numbered i, built from HTML and
// returned encoded by GetEncodedRVFControlText.
inline QString BenchRichText(int i)
{
    TRichTextDocument doc;
    doc.setHtml(QStringLiteral("<p align=\"center\"><b>Step %1</b> of the <i>tour</i>: "
                               "<a href=\"https://example.com/%1\">read more</a></p>")
                        .arg(i));
    return GetEncodedRVFControlText(&doc);
}

inline void FillBenchProject(TVeltoraDesignProject &project, int tips)
{
    RegisterVeltoraEngineClasses();
    const auto &kinds = GlobalRegisteredIntroClasses();
    // Both rich texts are encoded once and reused for every tooltip.
    const QString richHeader = BenchRichText(0), richDescription = BenchRichText(1);
    QStringList sound;
    // Sound content: 40 lines of 76 letters, line l repeating letter A + l % 26.
    for (int l = 0; l < 40; ++l) sound << QString(76, QLatin1Char('A' + l % 26));
    for (int i = 0; i < tips; ++i) {
        TBaseToolTipObject *tip = project.AddTip(kinds.GetClassInfos(i % kinds.Count()).TipClass);
        tip->SetName(QStringLiteral("Tip%1").arg(i));
        tip->SetTooltipName(QStringLiteral("Step %1 & more").arg(i));
        // Only balloons get header, description and dimming; kinds with HeaderRTF take the rich
        // texts, others plain text.
        if (auto *balloon = qobject_cast<TVeltoraToolTipCustomBalloon *>(tip)) {
            if (const auto header = GetPropInfo(tip, QStringLiteral("HeaderRTF"))) {
                SetStrProp(tip, *header, richHeader);
                SetStrProp(tip, *GetPropInfo(tip, QStringLiteral("DescriptionRTF")), richDescription);
            } else {
                balloon->SetHeader(QStringLiteral("Header %1").arg(i));
                balloon->SetDescription(QStringLiteral("A description of step %1 of the <tour>.").arg(i));
            }
            if (i % 3 == 0) balloon->DimmedBG()->SetActive(true);
        }
        if (i % 4 == 0) {
            tip->AudioContent()->Content()->AddStrings(sound);
            tip->AudioContent()->SetContentExt(QStringLiteral(".wav"));
        }
    }
}
