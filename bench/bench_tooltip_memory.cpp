// The peak of resident memory while a project of 1,000 tooltips (also 10,000 with
// VELTORA_BENCH_LARGE=1) is loaded from its XML text by the engine alone, in MiB, per
// tooltip in KiB, and as a multiple of the file's size.
#include "BenchMemory.h"
#include "BenchProjects.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {
void BM_TooltipMemory(benchmark::State &state)
{
    const int tips = int(state.range(0));
    QString xml;
    {
        TVeltoraDesignProject project;
        FillBenchProject(project, tips);
        xml = project.SaveToXML(QStringLiteral("Bench"));
    }
    const qint64 fileBytes = xml.toUtf8().size();
    malloc_trim(0);
    qint64 peak = 0;
    for (auto _ : state) {
        peak = peakResidentGrowth([&] {
            TVeltoraDesignProject project;
            project.LoadFromXML(xml, false, false);
            if (project.GetTipsCount() != tips) state.SkipWithError("tooltips lost");
        });
        malloc_trim(0);
    }
    state.counters["peak_MiB"] = double(peak) / 1048576.0;
    state.counters["KiB_per_tooltip"] = double(peak) / 1024.0 / tips;
    state.counters["peak_vs_file"] = double(peak) / double(fileBytes);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000);
    if (qEnvironmentVariableIntValue("VELTORA_BENCH_LARGE")) b->Arg(10000);
}
} // namespace

BENCHMARK(BM_TooltipMemory)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
