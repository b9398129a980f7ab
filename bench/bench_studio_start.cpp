// The studio's main window: start to the first painted frame, as a ratio to a bare
// QMainWindow with a menu started the same way in the same run (interleaved, medians);
// a start whose settings file lists 10,000 or 100,000 recent and as many favourite files,
// as a ratio to a start without a settings file (interleaved, medians), and such starts
// alone (the file written once before them) for a profiler; and a language
// switch of the whole window, as a ratio to that same bare start (its time is reported too).
#include "BenchStudio.h"

#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "project/_VeltoraRegistration.h"
#include "qvVerbalixDispatcher.h"
#include "shell/_VeltoraStudioMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {
// Shows Window and waits for its first frame; nanoseconds from Start.
qint64 showUntilPainted(QWidget *Window, const QElapsedTimer &Start)
{
    TPaintWatch watch(Window);
    Window->show();
    watch.Wait();
    return Start.nsecsElapsed();
}

qint64 bareStart()
{
    QElapsedTimer t;
    t.start();
    QMainWindow w;
    QMenuBar *bar = w.menuBar();
    for (const char *title : {"File", "Scenario", "Tooltips", "Code Editor", "Help"})
        bar->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    w.setCentralWidget(new QWidget);
    w.resize(900, 640);
    return showUntilPainted(&w, t);
}

qint64 studioStart()
{
    QElapsedTimer t;
    t.start();
    TfrmVeltoraStudioMain w;
    w.FormCreate();
    w.resize(900, 640);
    return showUntilPainted(&w, t);
}

void BM_StudioStart(benchmark::State &state)
{
    RegisterVeltoraEngineClasses();
    // Interleaved; the medians of both and of the rounds' ratios.
    std::vector<double> bare, studio, ratio;
    for (auto _ : state) {
        bare.push_back(double(bareStart()));
        studio.push_back(double(studioStart()));
        ratio.push_back(studio.back() / std::max(bare.back(), 1.0));
    }
    state.counters["start_vs_bare_window"] = BenchMedian(ratio);
    state.counters["studio_start_ms"] = BenchMedian(studio) / 1e6;
    state.counters["bare_start_ms"] = BenchMedian(bare) / 1e6;
}

// A settings file whose recent and favourite lists hold Count entries each (files that
// do not exist, as in a list grown over years).
void writeLongListsSettings(const QString &FileName, int Count)
{
    TVeltoraAppSettings settings;
    TRecentlyUsedFiles::TEntries entries;
    for (int i = 0; i < Count; ++i)
        entries.append(
                TRecentlyUsedFile(QStringLiteral("/home/user/projects/tour%1/project%2.vlproj").arg(i % 97).arg(i)));
    settings.RecentFiles()->SetEntries(entries);
    settings.Favorites()->SetEntries(entries);
    settings.SaveToFile(FileName);
}

qint64 median(std::vector<qint64> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values.empty() ? 0 : Values[Values.size() / 2];
}

void BM_StudioStartWithLongLists(benchmark::State &state)
{
    RegisterVeltoraEngineClasses();
    const QString settingsFile = GetAppSettingsFileName();
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    const QString longLists = settingsFile + QStringLiteral(".long");
    writeLongListsSettings(longLists, int(state.range(0)));
    std::vector<qint64> clean, withLists;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(settingsFile);
        state.ResumeTiming();
        clean.push_back(studioStart());
        state.PauseTiming();
        QFile::copy(longLists, settingsFile);
        state.ResumeTiming();
        withLists.push_back(studioStart());
    }
    QFile::remove(settingsFile);
    QFile::remove(longLists);
    state.counters["long_lists_vs_clean_start"] = double(median(withLists)) / double(qMax<qint64>(median(clean), 1));
    state.counters["clean_start_ms"] = double(median(clean)) / 1e6;
    state.counters["long_lists_start_ms"] = double(median(withLists)) / 1e6;
}

// Only starts with such a file, written once before: what a profiler should look at.
void BM_StudioStartWithLongListsOnly(benchmark::State &state)
{
    RegisterVeltoraEngineClasses();
    const QString settingsFile = GetAppSettingsFileName();
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    writeLongListsSettings(settingsFile, int(state.range(0)));
    std::vector<qint64> starts;
    for (auto _ : state) starts.push_back(studioStart());
    QFile::remove(settingsFile);
    state.counters["start_ms"] = double(median(starts)) / 1e6;
}

void BM_LanguageSwitch(benchmark::State &state)
{
    RegisterVeltoraEngineClasses();
    TfrmVeltoraStudioMain w;
    w.FormCreate();
    w.show();
    QCoreApplication::processEvents();
    qint64 bare = 0, switching = 0;
    int language = 1;
    for (auto _ : state) {
        bare += bareStart();
        language = language % 4 + 1;
        QElapsedTimer t;
        t.start();
        w.VerbalixDispatcher1->SetActiveLanguage(language);
        switching += t.nsecsElapsed();
    }
    state.counters["switch_vs_bare_window"] = double(switching) / double(qMax<qint64>(bare, 1));
    state.counters["switch_ms"] = double(switching) / 1e6 / double(state.iterations());
}
} // namespace

BENCHMARK(BM_StudioStart)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StudioStartWithLongLists)
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(BenchRounds(7));
BENCHMARK(BM_StudioStartWithLongListsOnly)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(BenchRounds(20));
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    // A private home: the user's settings stay out of it; no update service answers.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
