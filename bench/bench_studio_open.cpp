// Opening a project in the studio against reading its file: a project of 1,000 tooltips
// of the registered kinds (VELTORA_BENCH_SIZES="100 1000" picks others) saved to a file,
// then in turns (VELTORA_BENCH_ROUNDS, 5 by default):
// - ours: the studio's open of that file (LoadProject, as File > Open does once the file
//   is chosen: the splash, the file read, the list and the designer filled, the design
//   page shown) until the window has painted;
// - baseline: TVeltoraDesignProject's plain load of the same file (LoadFromXMLFile
//   without splash).
// Each figure is the median of the interleaved runs; the ratio is the median of the
// rounds' ratios. Runs offscreen unless QT_QPA_PLATFORM names another platform;
// VELTORA_BENCH_NOSPLASH=1 opens without the splash (what the splash costs) and
// VELTORA_BENCH_VERBOSE=1 prints every round.
#include "BenchProjects.h"
#include "BenchStudio.h"

#include "shell/_VeltoraStudioMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Milliseconds of Run.
double timed(const std::function<void()> &Run)
{
    QElapsedTimer t;
    t.start();
    Run();
    return double(t.nsecsElapsed()) / 1e6;
}

void runSize(const QString &Folder, int Tips, int Rounds)
{
    const QString file = Folder + QStringLiteral("/Open%1.vlproj").arg(Tips);
    {
        TVeltoraDesignProject project;
        FillBenchProject(project, Tips);
        project.SaveToXMLFile(file);
    }
    const double mib = double(QFileInfo(file).size()) / 1048576.0;

    TfrmVeltoraStudioMain studio;
    studio.FormCreate();
    if (qEnvironmentVariableIsSet("VELTORA_BENCH_NOSPLASH")) SetProjectLoadSplash({});
    studio.resize(1200, 800);
    studio.show();
    studio.activateWindow();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    std::vector<double> ours, base, ratio;
    for (int r = 0; r < Rounds; ++r) {
        // Both start from the same state: the studio on an empty project, nothing else
        // held; projects are created and freed outside the timing.
        studio.NewProject();
        studio.SwitchToTab(TfrmVeltoraStudioMain::Page::Welcome, true);
        QCoreApplication::processEvents();
        const auto reading = [&] {
            auto plain = std::make_unique<TVeltoraDesignProject>();
            const double ms = timed([&] { plain->LoadFromXMLFile(file, false, false); });
            plain.reset();
            return ms;
        };
        int opened = 0;
        const auto opening = [&] {
            const double ms = timed([&] {
                studio.LoadProject(file);
                // Until the window has painted what it shows now.
                TPaintWatch watch(&studio);
                studio.update();
                watch.Wait();
            });
            opened = studio.CurrentProject->GetTipsCount();
            return ms;
        };
        // In turns which goes first: the one after a large free finds the memory ready.
        double b = 0, o = 0;
        if (r % 2 == 0) {
            b = reading();
            o = opening();
        } else {
            o = opening();
            studio.NewProject();
            QCoreApplication::processEvents();
            b = reading();
        }
        if (opened != Tips) {
            std::fprintf(stderr, "the studio opened %d of %d tooltips\n", opened, Tips);
            return;
        }
        base.push_back(b);
        ours.push_back(o);
        ratio.push_back(o / std::max(b, 1e-6));
        if (qEnvironmentVariableIsSet("VELTORA_BENCH_VERBOSE"))
            std::printf("  round %d: studio %.0f ms, reading %.0f ms\n", r, o, b);
    }
    std::printf("%5d tooltips (%.1f MiB): studio open %.2f x reading the file (%.0f ms, reading %.0f ms; medians of "
                "%d interleaved rounds, %d cores)\n",
                Tips, mib, BenchMedian(ratio), BenchMedian(ours), BenchMedian(base), Rounds,
                QThread::idealThreadCount());
    std::fflush(stdout);
    studio.NewProject();
}
} // namespace

int main(int argc, char **argv)
{
    const TBenchHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterVeltoraEngineClasses();
    QTemporaryDir folder;
    for (int tips : BenchSizes({1000})) runSize(folder.path(), tips, BenchRounds(5));
    return 0;
}
