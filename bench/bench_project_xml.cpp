// Saving and loading projects of 10 to 1,000 tooltips (10,000 with VELTORA_BENCH_LARGE=1),
// each reported as a ratio against a bare DOM write (for saving) and a bare DOM parse
// (for loading) of the same file, measured in the same run. The time per byte of the
// file shows whether time grows with the file alone.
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

void report(benchmark::State &state, const char *ratioName, qint64 ours, qint64 baseline, qint64 bytes)
{
    state.counters[ratioName] = double(ours) / double(qMax<qint64>(baseline, 1));
    state.counters["file_MiB"] = double(bytes) / 1048576.0;
    state.counters["ns_per_byte"] = double(ours) / double(state.iterations()) / double(qMax<qint64>(bytes, 1));
}

void BM_ProjectSave(benchmark::State &state)
{
    TVeltoraDesignProject project;
    FillBenchProject(project, int(state.range(0)));
    const QString text = project.SaveToXML(QStringLiteral("Bench"));
    QDomDocument doc;
    doc.setContent(text);
    // Both once untimed, so neither pays for first touching memory the other has warmed.
    benchmark::DoNotOptimize(doc.toString(2));
    benchmark::DoNotOptimize(project.SaveToXML(QStringLiteral("Bench")));
    qint64 domWrite = 0, save = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(doc.toString(2));
        domWrite += t.nsecsElapsed();

        t.restart();
        benchmark::DoNotOptimize(project.SaveToXML(QStringLiteral("Bench")));
        save += t.nsecsElapsed();
    }
    report(state, "save_vs_dom_write", save, domWrite, text.toUtf8().size());
}

void BM_ProjectLoad(benchmark::State &state)
{
    const QString text = projectText(int(state.range(0)));
    {
        // Both once untimed, as for saving.
        QDomDocument doc;
        doc.setContent(text);
        TVeltoraDesignProject project;
        project.LoadFromXML(text, false, false);
    }
    qint64 domParse = 0, load = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        {
            QDomDocument doc;
            doc.setContent(text);
            domParse += t.nsecsElapsed();
        }

        TVeltoraDesignProject project;
        t.restart();
        project.LoadFromXML(text, false, false);
        load += t.nsecsElapsed();
    }
    report(state, "load_vs_dom_parse", load, domParse, text.toUtf8().size());
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int tips : {10, 100, 1000}) b->Arg(tips);
    if (qEnvironmentVariableIntValue("VELTORA_BENCH_LARGE")) b->Arg(10000);
}
} // namespace

BENCHMARK(BM_ProjectSave)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ProjectLoad)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
