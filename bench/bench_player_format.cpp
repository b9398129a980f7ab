// Writing and reading the player format of projects of 10 to 1,000 tooltips (10,000
// with VELTORA_BENCH_LARGE=1), each reported as a ratio against a bare DOM write and a
// bare DOM parse of the same project's XML, measured in the same run, interleaved. The
// time per byte of the player-format text shows whether time grows with the text alone.
#include "BenchProjects.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDomDocument>
#include <QElapsedTimer>
#include <memory>

namespace {
QByteArray playerText(TVeltoraDesignProject &project)
{
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    project.WriteToPlayerFormatStream(&text);
    return text.data();
}

void report(benchmark::State &state, const char *ratioName, qint64 ours, qint64 baseline, qint64 bytes)
{
    state.counters[ratioName] = double(ours) / double(qMax<qint64>(baseline, 1));
    state.counters["text_MiB"] = double(bytes) / 1048576.0;
    state.counters["ns_per_byte"] = double(ours) / double(state.iterations()) / double(qMax<qint64>(bytes, 1));
}

// A text beyond what the format carries (1 GiB) ends the benchmark with the writer's message.
bool tryPlayerText(benchmark::State &state, TVeltoraDesignProject &project, QByteArray &text)
{
    try {
        text = playerText(project);
        return true;
    } catch (const Exception &e) {
        state.SkipWithError(e.Message().toUtf8().constData());
        return false;
    }
}

void BM_PlayerFormatWrite(benchmark::State &state)
{
    TVeltoraDesignProject project;
    FillBenchProject(project, int(state.range(0)));
    QDomDocument doc;
    doc.setContent(project.SaveToXML(QStringLiteral("Bench")));
    // Both once untimed, so neither pays for first touching memory the other has warmed.
    benchmark::DoNotOptimize(doc.toString(2));
    QByteArray first;
    if (!tryPlayerText(state, project, first)) return;
    const qint64 bytes = first.size();
    first.clear();
    qint64 domWrite = 0, write = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(doc.toString(2));
        domWrite += t.nsecsElapsed();

        t.restart();
        benchmark::DoNotOptimize(playerText(project));
        write += t.nsecsElapsed();
    }
    report(state, "write_vs_dom_write", write, domWrite, bytes);
}

void BM_PlayerFormatRead(benchmark::State &state)
{
    QByteArray text;
    QString xml;
    int tips = 0;
    {
        TVeltoraDesignProject project;
        FillBenchProject(project, int(state.range(0)));
        if (!tryPlayerText(state, project, text)) return;
        xml = project.SaveToXML(QStringLiteral("Bench"));
        tips = project.GetTipsCount();
    }
    // Reading ends with the project read, as parsing ends with the document parsed:
    // neither side's freeing afterwards is timed.
    auto read = [&](TVeltoraDesignProject &played) {
        QBuffer stream(&text);
        stream.open(QIODevice::ReadOnly);
        played.ReadFromPlayerFormatStream(&stream);
        return played.GetTipsCount();
    };
    {
        // Both once untimed, as for writing.
        QDomDocument doc;
        doc.setContent(xml);
        TVeltoraDesignProject played;
        if (read(played) != tips) return state.SkipWithError("tooltips lost");
    }
    qint64 domParse = 0, ours = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        {
            QDomDocument doc;
            doc.setContent(xml);
            domParse += t.nsecsElapsed();
        }

        t.restart();
        auto played = std::make_unique<TVeltoraDesignProject>();
        benchmark::DoNotOptimize(read(*played));
        ours += t.nsecsElapsed();
    }
    report(state, "read_vs_dom_parse", ours, domParse, text.size());
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int tips : {10, 100, 1000}) b->Arg(tips);
    if (qEnvironmentVariableIntValue("VELTORA_BENCH_LARGE")) b->Arg(10000);
}
} // namespace

BENCHMARK(BM_PlayerFormatWrite)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlayerFormatRead)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
