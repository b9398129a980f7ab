// The code page at the size of real projects (100, 1,000 and 3,000 tooltips of the
// registered kinds; VELTORA_BENCH_SIZES="100 1000" picks others), each figure the median
// of interleaved runs of ours and its baseline in the same process:
// - switch: filling the code page with the project's XML and painting it, against a
//   bare QPlainTextEdit (same font) doing setPlainText of the same text and painting;
// - the whole switch in the studio's window (the project's XML written, the splash, the
//   page filled and painted), against writing the XML and a bare setPlainText of it;
// - find: one Find Next in the code editor (wrapping through the document), in
//   milliseconds and against copying the document once (toPlainText), which each Find
//   Next used to do;
// - replace_all: Replace All of one word in the code editor (one undo step) and painting,
//   against a bare QString::replace of the same text plus one setPlainText of the result
//   into a bare QPlainTextEdit that held the text, and painting.
#include "BenchProjects.h"
#include "BenchStudio.h"

#include "app/_VeltoraSettings.h"
#include "document/StudioDocument.h"
#include "editors/_VeltoraTextEditor.h"
#include "pages/code/CodePage.h"
#include "shell/_VeltoraStudioMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
volatile int sink = 0;

// Milliseconds of Run, after Prepare (untimed).
double timed(const std::function<void()> &Prepare, const std::function<void()> &Run)
{
    if (Prepare) Prepare();
    QElapsedTimer t;
    t.start();
    Run();
    return double(t.nsecsElapsed()) / 1e6;
}

// Ours and the baseline in turn, Rounds times; medians of both and of the ratios.
struct TPair
{
    double Ours = 0, Baseline = 0, Ratio = 0;
};

TPair interleaved(int Rounds, const std::function<double()> &Ours, const std::function<double()> &Baseline)
{
    std::vector<double> ours, base, ratio;
    for (int r = 0; r < Rounds; ++r) {
        const double b = Baseline();
        const double o = Ours();
        base.push_back(b);
        ours.push_back(o);
        ratio.push_back(o / std::max(b, 1e-6));
    }
    return {BenchMedian(ours), BenchMedian(base), BenchMedian(ratio)};
}

void paintNow(QWidget *Widget)
{
    Widget->repaint();
    QCoreApplication::processEvents();
}

int countOf(const QString &Text, const QString &What) { return int(Text.count(What, Qt::CaseInsensitive)); }

void runSize(int Tips, int Rounds)
{
    QString xml;
    {
        TVeltoraDesignProject project;
        FillBenchProject(project, Tips);
        xml = project.SaveToXML(QStringLiteral("Bench"));
    }
    const QString mib = QString::number(double(xml.size()) * 2 / 1048576.0, 'f', 1);

    // The page as the main window has it: the editor's area docked into the code page.
    QWidget window;
    window.resize(1000, 700);
    auto *page = new Veltora::Studio::CodePage(&window);
    auto *editor = new TfrmVLTextEditor(&window);
    page->dockEditor(editor);
    editor->CodeEditorSettingsToUI();
    auto *bare = new QPlainTextEdit(&window);
    bare->setFont(page->memo()->font());
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(page);
    layout->addWidget(bare);
    window.show();
    QCoreApplication::processEvents();

    const TPair fill = interleaved(
            Rounds,
            [&] {
                return timed([&] { page->showText(QString()); },
                             [&] {
                                 page->showText(xml);
                                 paintNow(page);
                             });
            },
            [&] {
                return timed([&] { bare->clear(); },
                             [&] {
                                 bare->setPlainText(xml);
                                 paintNow(bare);
                             });
            });
    std::printf("%5d tooltips (%s MiB of XML): switch %.2f x setPlainText (%.0f ms, bare %.0f ms)\n", Tips,
                qPrintable(mib), fill.Ratio, fill.Ours, fill.Baseline);
    std::fflush(stdout);

    {
        TfrmVeltoraStudioMain studio;
        studio.FormCreate();
        studio.resize(1000, 700);
        studio.show();
        studio.activateWindow();
        QCoreApplication::processEvents();
        auto project = std::make_unique<TVeltoraDesignProject>();
        FillBenchProject(*project, Tips);
        studio.document()->replaceProject(std::move(project));
        using Page = TfrmVeltoraStudioMain::Page;
        const TPair full = interleaved(
                Rounds,
                [&] {
                    return timed([&] { studio.SwitchToTab(Page::Welcome, true); },
                                 [&] {
                                     studio.SwitchToTab(Page::Code, true);
                                     paintNow(&studio);
                                 });
                },
                [&] {
                    return timed([&] { bare->clear(); },
                                 [&] {
                                     bare->setPlainText(studio.CurrentProject->SaveToXML(QStringLiteral("Bench")));
                                     paintNow(bare);
                                 });
                });
        std::printf("%5d tooltips: switch in the studio %.2f x writing the XML + setPlainText (%.0f ms, bare %.0f "
                    "ms)\n",
                    Tips, full.Ratio, full.Ours, full.Baseline);
        std::fflush(stdout);
    }

    // Find Next of a word found once in every tooltip, wrapping through the document.
    const QString word = QStringLiteral("TooltipName");
    StudioAppSettings()->FindInCodeSettings()->SetFindInCodeOptions(TFindInCodeOptions{TFindInCodeOption::WrapAtEnd});
    page->showText(xml);
    editor->SetSelectionStart(0);
    const int finds = 20;
    const TPair find = interleaved(
            Rounds,
            [&] {
                return timed({},
                             [&] {
                                 for (int i = 0; i < finds; ++i) editor->DoFindInCode(word, QString(), false, false);
                             }) /
                       finds;
            },
            [&] { return timed({}, [&] { sink = int(page->memo()->toPlainText().size()); }); });
    std::printf("%5d tooltips: find next %.2f ms, %.4f x one copy of the document (%.0f ms; %d matches)\n", Tips,
                find.Ours, find.Ratio, find.Baseline, countOf(xml, word));
    std::fflush(stdout);

    // Replace All over the whole document.
    const QString what = QStringLiteral("Step"), with = QStringLiteral("Stage");
    StudioAppSettings()->FindInCodeSettings()->SetFindInCodeOptions(
            TFindInCodeOptions{TFindInCodeOption::OriginEntireScope});
    const TPair replace = interleaved(
            Rounds,
            [&] {
                return timed(
                        [&] {
                            page->showText(xml);
                            editor->SetSelectionStart(0);
                        },
                        [&] {
                            editor->DoFindInCode(what, with, true, true);
                            paintNow(page);
                        });
            },
            [&] {
                return timed([&] { bare->setPlainText(xml); },
                             [&] {
                                 QString text = xml;
                                 text.replace(what, with, Qt::CaseInsensitive);
                                 bare->setPlainText(text);
                                 paintNow(bare);
                             });
            });
    std::printf("%5d tooltips: replace all (%d matches) %.2f x QString::replace + setPlainText (%.0f ms, bare %.0f "
                "ms)\n",
                Tips, countOf(xml, what), replace.Ratio, replace.Ours, replace.Baseline);
    std::fflush(stdout);
    page->showText(QString());
    bare->clear();
}
} // namespace

int main(int argc, char **argv)
{
    const TBenchHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterVeltoraEngineClasses();
    for (int tips : BenchSizes({100, 1000, 3000})) runSize(tips, BenchRounds(5));
    return 0;
}
