// Replace All over a 5 MB text, as the find dialog runs it (one forward pass of the
// editors' search) and through the code editor, against QString::replace of the same
// text in the same run. Read the ratio of the times; the goal is within 5x.
#include "app/_VeltoraSettings.h"
#include "editors/TextSearch.h"
#include "editors/_VeltoraTextEditor.h"

#include <benchmark/benchmark.h>

#include <QPlainTextEdit>

namespace {
// About five million characters of project-like text with a match in every line.
const QString &sampleText()
{
    static const QString text = [] {
        QString s;
        const QString line = QStringLiteral("    <Description>The cat sat on the mat, Кот.</Description>\n");
        s.reserve(5'000'000 + line.size());
        while (s.size() < 5'000'000) s += line;
        return s;
    }();
    return text;
}

TFindInCodeOptions entire(bool CaseSensitive)
{
    TFindInCodeOptions o;
    o.Include(TFindInCodeOption::OriginEntireScope);
    if (CaseSensitive) o.Include(TFindInCodeOption::CaseSensitive);
    return o;
}

void BM_QStringReplace(benchmark::State &State)
{
    const Qt::CaseSensitivity cs = State.range(0) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (auto _ : State) {
        QString text = sampleText();
        text.replace(QStringLiteral("cat"), QStringLiteral("cats"), cs);
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_QStringReplace)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllInText(benchmark::State &State)
{
    const TFindInCodeOptions options = entire(State.range(0) != 0);
    for (auto _ : State) {
        QString text = sampleText();
        TTextSelection sel;
        benchmark::DoNotOptimize(ReplaceAllInText(text, sel, QStringLiteral("cat"), QStringLiteral("cats"), options));
    }
}
BENCHMARK(BM_ReplaceAllInText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The whole command in the code editor: read the document, the pass, one edit of the
// document over the changed span.
void BM_EditorReplaceAll(benchmark::State &State)
{
    TfrmVLTextEditor editor;
    editor.SetupStandAlone(QStringLiteral("Bench"), QString(), nullptr);
    StudioAppSettings()->FindInCodeSettings()->SetFindInCodeOptions(entire(State.range(0) != 0));
    for (auto _ : State) {
        State.PauseTiming();
        editor.MemoProjectSource->setPlainText(sampleText());
        State.ResumeTiming();
        benchmark::DoNotOptimize(editor.DoFindInCode(QStringLiteral("cat"), QStringLiteral("cats"), true, true));
    }
}
BENCHMARK(BM_EditorReplaceAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// The editor's floor: putting the replaced text into the document at all.
void BM_EditorSetPlainText(benchmark::State &State)
{
    QPlainTextEdit memo;
    QString replaced = sampleText();
    replaced.replace(QStringLiteral("cat"), QStringLiteral("cats"));
    for (auto _ : State) {
        State.PauseTiming();
        memo.setPlainText(sampleText());
        State.ResumeTiming();
        memo.setPlainText(replaced);
        benchmark::DoNotOptimize(memo.blockCount());
    }
}
BENCHMARK(BM_EditorSetPlainText)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
