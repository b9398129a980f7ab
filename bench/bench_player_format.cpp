// Writing and reading the player format of projects of 1,000 and 10,000 tooltips,
// each reported as a ratio against the XML save and load of the same project,
// measured in the same run.
#include "BenchProjects.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>

namespace {
void BM_PlayerFormat(benchmark::State &state)
{
    TVeltoraDesignProject project;
    FillBenchProject(project, int(state.range(0)));
    qint64 xmlSave = 0, xmlLoad = 0, write = 0, read = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QString xml = project.SaveToXML(QStringLiteral("Bench"));
        xmlSave += t.nsecsElapsed();

        {
            TVeltoraDesignProject loaded;
            t.restart();
            loaded.LoadFromXML(xml, false, false);
            xmlLoad += t.nsecsElapsed();
        }

        QBuffer text;
        text.open(QIODevice::ReadWrite);
        t.restart();
        project.WriteToPlayerFormatStream(&text);
        write += t.nsecsElapsed();

        text.seek(0);
        TVeltoraDesignProject played;
        t.restart();
        played.ReadFromPlayerFormatStream(&text);
        read += t.nsecsElapsed();
        if (played.GetTipsCount() != project.GetTipsCount()) state.SkipWithError("tooltips lost");
    }
    state.counters["write_vs_xml_save"] = double(write) / double(qMax<qint64>(xmlSave, 1));
    state.counters["read_vs_xml_load"] = double(read) / double(qMax<qint64>(xmlLoad, 1));
}
} // namespace

BENCHMARK(BM_PlayerFormat)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
