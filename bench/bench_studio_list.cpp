// The design page's list over a project of 1,000 tooltips, filled and then with one
// tooltip moved to the end, against a bare QListWidget filled with the same texts in
// the same run. Read the ratio of the two times; the goal is within 3x.
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>

namespace {
constexpr int Tips = 1000;

TfrmVeltoraStudioMain &window()
{
    static TfrmVeltoraStudioMain *w = [] {
        RegisterVeltoraEngineClasses();
        auto *main = new TfrmVeltoraStudioMain;
        main->FormCreate();
        main->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
        const TBaseToolTipObjectClass kind = GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Rectangular"));
        for (int i = 0; i < Tips; ++i)
            main->CurrentProject->AddTip(kind)->SetTooltipName(QStringLiteral("Tip %1").arg(i));
        return main;
    }();
    return *w;
}

void BM_BareListWidget(benchmark::State &State)
{
    QStringList texts;
    for (int i = 0; i < Tips; ++i) texts << QStringLiteral("Tip %1").arg(i);
    QListWidget list;
    for (auto _ : State) {
        list.clear();
        for (const QString &t : texts) list.addItem(t);
        list.insertItem(Tips - 1, list.takeItem(0));
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_BareListWidget)->Unit(benchmark::kMillisecond);

void BM_ProjectListFillAndMove(benchmark::State &State)
{
    TfrmVeltoraStudioMain &w = window();
    for (auto _ : State) {
        // A fresh fill, as after opening a project.
        w.designPage()->tooltipList()->listWidget()->clear();
        w.SynchProjectList();
        // The first tooltip dragged to the end: the project follows, the list is rebuilt.
        w.designPage()->tooltipList()->listWidget()->model()->moveRow(QModelIndex(), 0, QModelIndex(), Tips);
        QCoreApplication::processEvents();
        State.PauseTiming();
        w.CurrentProject->MoveTip(Tips - 1, 0);
        State.ResumeTiming();
        benchmark::DoNotOptimize(w.designPage()->tooltipList()->listWidget()->count());
    }
}
BENCHMARK(BM_ProjectListFillAndMove)->Unit(benchmark::kMillisecond);
} // namespace
