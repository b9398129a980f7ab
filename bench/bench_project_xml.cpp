// Saving and loading projects of 100, 1,000 and 10,000 tooltips, each reported as a
// ratio against a bare DOM parse (for loading) and a bare DOM write (for saving) of
// the same file, measured in the same run.
#include "BenchProjects.h"

#include <benchmark/benchmark.h>

#include <QDomDocument>
#include <QElapsedTimer>

namespace {
QString projectText(int tips)
{
    TVeltoraDesignProject project;
    FillBenchProject(project, tips);
    return project.SaveToXML(QStringLiteral("Bench"));
}

void BM_ProjectXml(benchmark::State &state)
{
    const QString text = projectText(int(state.range(0)));
    qint64 domParse = 0, domWrite = 0, load = 0, save = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QDomDocument doc;
        doc.setContent(text);
        domParse += t.nsecsElapsed();

        t.restart();
        benchmark::DoNotOptimize(doc.toString(2));
        domWrite += t.nsecsElapsed();

        TVeltoraDesignProject project;
        t.restart();
        project.LoadFromXML(text, false, false);
        load += t.nsecsElapsed();

        t.restart();
        benchmark::DoNotOptimize(project.SaveToXML(QStringLiteral("Bench")));
        save += t.nsecsElapsed();
    }
    state.counters["load_vs_dom_parse"] = double(load) / double(qMax<qint64>(domParse, 1));
    state.counters["save_vs_dom_write"] = double(save) / double(qMax<qint64>(domWrite, 1));
}
} // namespace

BENCHMARK(BM_ProjectXml)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
