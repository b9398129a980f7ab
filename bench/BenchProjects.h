#pragma once
// The project every benchmark measures: tooltips of the test kind with a header,
// a description and three lines of notes each.

#include "TestToolTip.h"
#include "project/_VeltoraDesignProject.h"

inline void FillBenchProject(TVeltoraDesignProject &project, int tips)
{
    RegisterTestToolTipKinds();
    for (int i = 0; i < tips; ++i) {
        auto *tip = static_cast<TTestToolTip *>(project.AddTip(TipClassOf<TTestToolTip>()));
        tip->SetName(QStringLiteral("Tip%1").arg(i));
        tip->SetHeader(QStringLiteral("Header %1").arg(i));
        tip->LabelDescription->SetText(QStringLiteral("A description of step %1 of the tour.").arg(i));
        tip->Notes()->SetText(QStringLiteral("one\r\ntwo\r\nthree"));
    }
}
