// The design page: rebuilding the property inspector for a chat balloon and for its
// header label, and one grip drag step (frame moved, control and inspector row
// written), each reported as a ratio to filling a bare QTreeWidget with the same
// rows in the same run. Goals: inspector within 3x; a drag step well under 16 ms.
#include "controls/Selection.h"
#include "designer/DesignerSurface.h"
#include "inspector/PropertyInspector.h"
#include "pages/design/DesignPage.h"
#include "pages/design/DesignerPanel.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <memory>

namespace {
// One shared design page for all three benchmarks: the studio's main window with a chat balloon
// tip added to its project and selected, plus the inspector, designer surface and control combo
// found in it by object name.
struct Page
{
    std::unique_ptr<TfrmVeltoraStudioMain> Main;
    TVeltoraToolTipChatBalloon *Tip = nullptr;
    TPropertyInspector *Inspector = nullptr;
    TDesignerSurface *Surface = nullptr;
    QComboBox *Combo = nullptr;
    Page()
    {
        QDir().mkpath(GetAppStorageFolder());
        RegisterVeltoraEngineClasses();
        Main = std::make_unique<TfrmVeltoraStudioMain>();
        Main->FormCreate();
        // AddTip is given the class registered as "Chat Balloon", so the tip it returns is cast to
        // the chat balloon type.
        Tip = static_cast<TVeltoraToolTipChatBalloon *>(Main->CurrentProject->AddTip(
                GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon"))));
        Inspector = Main->findChild<TPropertyInspector *>(QStringLiteral("tvOI"));
        Surface = Main->findChild<TDesignerSurface *>(QStringLiteral("panelDesignerParentForForms"));
        Combo = Main->findChild<QComboBox *>(QStringLiteral("comboSelectedControl"));
        Main->SetSelectedElement(Tip);
    }
    // The benchmarks edit the project, so its changed flag is cleared before the window is
    // destroyed.
    ~Page() { Main->SetProjectChanged(false); }
};

Page &page()
{
    // Built on the first call, which comes from a benchmark body, so QApplication already exists
    // from main.
    static Page p;
    return p;
}

// The rows the inspector shows for Object, as (parent index, name, value) triples.
struct Row
{
    int Parent;
    QString Name, Value;
};
// Builds the grid for Object and reads it back in pre-order, so a parent always gets its index
// before its children. For example, root A gets 0 and its child B is stored with Parent 0.
QList<Row> rowsOf(QObject *Object)
{
    Page &p = page();
    p.Inspector->BuildPropertiesGrid(Object);
    QList<Row> rows;
    QHash<QTreeWidgetItem *, int> index;
    for (QTreeWidgetItemIterator it(p.Inspector); *it; ++it) {
        index.insert(*it, int(rows.size()));
        rows.append({(*it)->parent() ? index.value((*it)->parent()) : -1, (*it)->text(0), (*it)->text(1)});
    }
    return rows;
}

// Seconds per fill of a bare tree with Rows (the baseline).
double bareFill(const QList<Row> &Rows)
{
    // Each row's Parent is an earlier index, so items.at(row.Parent) is already filled when a
    // child is made.
    QTreeWidget tree;
    tree.setColumnCount(2);
    QElapsedTimer t;
    const int runs = 200;
    t.start();
    for (int r = 0; r < runs; ++r) {
        tree.clear();
        QList<QTreeWidgetItem *> items;
        items.reserve(Rows.size());
        for (const Row &row : Rows) {
            auto *item = row.Parent < 0 ? new QTreeWidgetItem(&tree) : new QTreeWidgetItem(items.at(row.Parent));
            item->setText(0, row.Name);
            item->setText(1, row.Value);
            items.append(item);
        }
        tree.expandToDepth(0); // shown as the inspector shows them
    }
    // For example, 40 ms over 200 runs gives 0.0002 s per fill.
    return t.nsecsElapsed() / 1e9 / runs;
}

void BM_InspectorRebuild(benchmark::State &State, bool Header)
{
    Page &p = page();
    QObject *object = Header ? static_cast<QObject *>(p.Tip->TooltipForm()->labelHeader) : p.Tip;
    // The rows are taken before timing, and taking them also builds the grid once untimed.
    const QList<Row> rows = rowsOf(object);
    const double baseline = bareFill(rows);
    QElapsedTimer t;
    t.start();
    for (auto _ : State) p.Inspector->BuildPropertiesGrid(object);
    // The timer spans the whole loop, so it is divided by the iteration count.
    const double perRun = t.nsecsElapsed() / 1e9 / double(State.iterations());
    State.counters["rows"] = double(rows.size());
    // For example, 0.6 ms per rebuild against a 0.2 ms bare fill gives 3, exactly the goal.
    State.counters["ratio_to_bare_tree"] = perRun / baseline;
}

void BM_GripDragStep(benchmark::State &State)
{
    Page &p = page();
    p.Combo->setCurrentIndex(p.Combo->findText(QStringLiteral("Header Label")));
    // Align is set to None before any width change is timed.
    p.Inspector->SetPropertyByPath(QStringLiteral("labelHeader.Align"), QStringLiteral("None"));
    TSelection *frame = p.Surface->Selection();
    const double baseline = bareFill(rowsOf(p.Tip->TooltipForm()->labelHeader));
    p.Combo->setCurrentIndex(p.Combo->findText(QStringLiteral("Header Label")));
    const float width = frame->Width();
    int step = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : State) {
        // The width cycles from width+1 up to width+39, then back to width+0 at every 40th step,
        // so each step is a change.
        frame->SetWidth(width + float(++step % 40));
        p.Main->designPage()->designer()->selectionActiveControlTrack();
    }
    const double perRun = t.nsecsElapsed() / 1e9 / double(State.iterations());
    State.counters["ms_per_step"] = perRun * 1e3;
    State.counters["ratio_to_bare_tree"] = perRun / baseline;
}
} // namespace

BENCHMARK_CAPTURE(BM_InspectorRebuild, ChatBalloon, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InspectorRebuild, HeaderLabel, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GripDragStep)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The platform is set to offscreen before QApplication is created, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Stops with exit code 1 when an argument is not a benchmark flag.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
