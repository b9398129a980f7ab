// The peak of resident memory while a project of 1,000 tooltips (also 10,000 with
// VELTORA_BENCH_LARGE=1) is loaded by the engine alone, in MiB, per tooltip in KiB, and
// as a multiple of the file's size, and what the loaded project holds afterwards: from its XML text, and from its file as the studio
// opens one. VELTORA_BENCH_PROJECT_DIR=DIR also keeps each file there as
// tooltips-<count>.vlproj, for measuring the studio itself.
#include "BenchMemory.h"
#include "BenchProjects.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

namespace {
// Loads a project by Load, checks that every tooltip arrived and reports the peak.
template <typename Fn>
void measureLoad(benchmark::State &state, int tips, qint64 fileBytes, Fn Load)
{
    malloc_trim(0);
    qint64 peak = 0, held = 0;
    for (auto _ : state) {
        const qint64 before = statusBytes("VmRSS:");
        peak = peakResidentGrowth([&] {
            TVeltoraDesignProject project;
            Load(project);
            if (project.GetTipsCount() != tips) state.SkipWithError("tooltips lost");
            held = statusBytes("VmRSS:") - before;
        });
        malloc_trim(0);
    }
    state.counters["peak_MiB"] = double(peak) / 1048576.0;
    // What the loaded project keeps once the load is over.
    state.counters["held_MiB"] = double(held) / 1048576.0;
    state.counters["KiB_per_tooltip"] = double(peak) / 1024.0 / tips;
    state.counters["peak_vs_file"] = double(peak) / double(fileBytes);
}

void BM_TooltipMemory(benchmark::State &state)
{
    const int tips = int(state.range(0));
    QString xml;
    {
        TVeltoraDesignProject project;
        FillBenchProject(project, tips);
        xml = project.SaveToXML(QStringLiteral("Bench"));
    }
    measureLoad(state, tips, qint64(xml.toUtf8().size()),
                [&](TVeltoraDesignProject &project) { project.LoadFromXML(xml, false, false); });
}

void BM_TooltipMemoryFromFile(benchmark::State &state)
{
    const int tips = int(state.range(0));
    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("VELTORA_BENCH_PROJECT_DIR");
    const QString fileName =
            QDir(kept.isEmpty() ? temporary.path() : kept).filePath(QStringLiteral("tooltips-%1.vlproj").arg(tips));
    {
        TVeltoraDesignProject project;
        FillBenchProject(project, tips);
        project.SaveToXMLFile(fileName);
    }
    measureLoad(state, tips, QFileInfo(fileName).size(),
                [&](TVeltoraDesignProject &project) { project.LoadFromXMLFile(fileName, false, false); });
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000);
    if (qEnvironmentVariableIntValue("VELTORA_BENCH_LARGE")) b->Arg(10000);
}
} // namespace

BENCHMARK(BM_TooltipMemory)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TooltipMemoryFromFile)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
