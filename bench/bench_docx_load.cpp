// Loading a 10 MB DOCX (headings, mixed runs, links, lists, tables and pictures, as
// BenchDocx makes it) into the rich-text editor's area, the way its Load command does:
// read the file, put it into the document as one edit, lay it out and draw the first
// screen. Reported against the least any reader of the file does, measured in the same
// run: unzipping its parts and one QXmlStreamReader pass over word/document.xml
// ("load_vs_unzip_xml"). "load_s" is the time itself (the editor's goal: under 3 s),
// "read_s" (read into the area's document as one edit, nothing laid out), "caret_s" (the
// caret put at the start) and "show_s" (the first screen laid out and drawn) its three
// steps, and "load_cpu_s" the processor time the load took (steadier than load_s while
// other programs share the machine); "rest_s" is the layout of the rest of the text while the program waits for
// events, as Qt lays out a new document, "blink_ms" one repaint of the caret,
// "find_next_ms" one Find Next from the caret to a word a few paragraphs on, as the editor
// searches in place, and "text_copy_ms" the copy of the whole text that each Find Next
// made before (none of them in load_s).
// VELTORA_BENCH_DOCX_MB=<n> makes the file n MB instead; VELTORA_BENCH_DOCX_OUT=<file>
// also writes it there; VELTORA_BENCH_DOCX_IN=<file> loads that file instead (to profile the
// load of a given document without making one first); VELTORA_BENCH_DOCX_DUMP=<file> writes
// what was loaded there as text (paragraphs, lists, runs and every format property), to
// compare what two builds of the reader make of the same file.
#include "BenchDocx.h"

#include "editors/TextSearch.h"
#include "richtext/RichTextEditing.h"
#include "richtext/_VeltoraRTFEditor.h"
#include "richtext/formats/RichTextFileFormat.h"
#include "richtext/formats/ZipArchive.h"

#include <benchmark/benchmark.h>

#include <ctime>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>
#include <QXmlStreamReader>

namespace {

const QByteArray &sampleFile(BenchDocx::TDocxStats *Stats)
{
    static BenchDocx::TDocxStats stats;
    static const QByteArray file = [] {
        if (const QString in = qEnvironmentVariable("VELTORA_BENCH_DOCX_IN"); !in.isEmpty()) {
            QFile given(in);
            stats.Paragraphs = -1; // not known
            return given.open(QIODevice::ReadOnly) ? given.readAll() : QByteArray();
        }
        const int megabytes = qEnvironmentVariableIntValue("VELTORA_BENCH_DOCX_MB");
        QByteArray f = BenchDocx::MakeDocx(qint64(megabytes > 0 ? megabytes : 10) * 1024 * 1024, &stats);
        if (const QString out = qEnvironmentVariable("VELTORA_BENCH_DOCX_OUT"); !out.isEmpty()) {
            QFile saved(out);
            if (saved.open(QIODevice::WriteOnly)) saved.write(f);
        }
        return f;
    }();
    *Stats = stats;
    return file;
}

// A format's properties as text, but for the index of the object it belongs to (which
// numbers lists as they were made).
QString formatText(const QTextFormat &Format)
{
    QMap<int, QVariant> properties = Format.properties();
    properties.remove(QTextFormat::ObjectIndex);
    QString text;
    QDebug(&text).nospace() << Format.type() << ' ' << properties;
    return text;
}

// The document as text: each paragraph's format, its list (numbered by first use) with
// the item's place in it, and its runs with their formats.
void dumpDocument(const QTextDocument *Document, const QString &FileName)
{
    QFile out(FileName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QHash<const QTextList *, int> lists;
    for (QTextBlock b = Document->begin(); b.isValid(); b = b.next()) {
        QString line = QStringLiteral("P ") + formatText(b.blockFormat()) + QStringLiteral(" mark ") +
                       formatText(b.charFormat());
        if (const QTextList *list = b.textList()) {
            const int number = lists.contains(list) ? lists.value(list) : lists.insert(list, int(lists.size())).value();
            line += QStringLiteral(" list %1 item %2 %3")
                            .arg(number)
                            .arg(list->itemNumber(b))
                            .arg(formatText(list->format()));
        }
        out.write(line.toUtf8() + '\n');
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out.write((QStringLiteral("  R ") + it.fragment().text() + QStringLiteral(" | ") +
                       formatText(it.fragment().charFormat()))
                              .toUtf8() +
                      '\n');
    }
}

// The processor time this thread has used: on a machine others share, less noisy than
// the time on the clock.
qint64 threadCpuNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Unzips what a reader needs and walks document.xml once; the element count keeps the
// walk from being optimized away.
qint64 unzipAndScan(const QByteArray &File)
{
    TZipReader zip(File);
    for (const char *part : {"word/_rels/document.xml.rels", "word/styles.xml", "word/numbering.xml"})
        benchmark::DoNotOptimize(zip.Read(QString::fromLatin1(part)).size());
    for (int i = 1; zip.Contains(QStringLiteral("word/media/image%1.png").arg(i)); ++i)
        benchmark::DoNotOptimize(zip.Read(QStringLiteral("word/media/image%1.png").arg(i)).size());
    QXmlStreamReader xml(zip.Read(QStringLiteral("word/document.xml")));
    qint64 elements = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) ++elements;
    return elements;
}

void BM_LoadDocxIntoEditor(benchmark::State &State)
{
    BenchDocx::TDocxStats stats;
    const QByteArray &file = sampleFile(&stats);
    qint64 baseline = 0, read = 0, caret = 0, show = 0, blink = 0, rest = 0, find = 0, copy = 0, loadCpu = 0;
    for (auto _ : State) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(unzipAndScan(file));
        baseline += t.nsecsElapsed();

        TRichTextEdit editor;
        editor.resize(800, 600);
        editor.show();
        editor.insertPlainText(QStringLiteral("keep me"));
        QApplication::processEvents();
        const qint64 cpuAtStart = threadCpuNanoseconds();
        t.restart();
        try {
            {
                const TLayoutAnew layout(editor.document());
                ReadRichTextAsEdit(file, rffDOCX, editor.document());
                read += t.nsecsElapsed();
                t.restart();
                editor.setTextCursor(QTextCursor(editor.document()));
                caret += t.nsecsElapsed();
                t.restart();
            }
            editor.viewport()->repaint();
            show += t.nsecsElapsed();
            loadCpu += threadCpuNanoseconds() - cpuAtStart;
            if (const QString dump = qEnvironmentVariable("VELTORA_BENCH_DOCX_DUMP"); !dump.isEmpty())
                dumpDocument(editor.document(), dump);
            t.restart();
            for (int i = 0; i < 20; ++i) editor.viewport()->repaint(editor.CaretRect());
            blink += t.nsecsElapsed() / 20;
            t.restart();
            // Laid out in order, while the program waits: done when the last paragraph is.
            while (editor.document()->lastBlock().layout()->lineCount() == 0 && t.elapsed() < 300000)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            rest += t.nsecsElapsed();
            // Find Next from the caret to the next "tooltip" (the word comes every few
            // paragraphs), as the editor searches, and the copy of the whole text each
            // Find Next made before.
            const TTextReader piece = [&](int Pos, int Length) {
                return RichTextEditing::PlainTextPiece(editor.document(), Pos, Length);
            };
            t.restart();
            for (int i = 0; i < 20; ++i)
                benchmark::DoNotOptimize(SearchTextInCode(piece, editor.document()->characterCount() - 1, {i * 1000, 0},
                                                          QStringLiteral("tooltip"), TFindInCodeOptions()));
            find += t.nsecsElapsed() / 20;
            t.restart();
            benchmark::DoNotOptimize(editor.document()->toPlainText().size());
            copy += t.nsecsElapsed();
        } catch (const ERichTextFormatError &e) {
            State.SkipWithError(e.what());
            break;
        }
        if (stats.Paragraphs >= 0 && editor.document()->blockCount() != stats.Paragraphs)
            State.SkipWithError("paragraphs lost");
    }
    const double iterations = double(qMax<qint64>(State.iterations(), 1));
    const qint64 load = read + caret + show;
    State.counters["file_MB"] = double(file.size()) / (1024 * 1024);
    State.counters["paragraphs"] = stats.Paragraphs;
    State.counters["list_items"] = stats.ListItems;
    State.counters["tables"] = stats.Tables;
    State.counters["pictures"] = stats.Pictures;
    State.counters["load_s"] = double(load) / 1e9 / iterations;
    State.counters["read_s"] = double(read) / 1e9 / iterations;
    State.counters["load_cpu_s"] = double(loadCpu) / 1e9 / iterations;
    State.counters["caret_s"] = double(caret) / 1e9 / iterations;
    State.counters["show_s"] = double(show) / 1e9 / iterations;
    State.counters["rest_s"] = double(rest) / 1e9 / iterations;
    State.counters["find_next_ms"] = double(find) / 1e6 / iterations;
    State.counters["text_copy_ms"] = double(copy) / 1e6 / iterations;
    State.counters["blink_ms"] = double(blink) / 1e6 / iterations;
    State.counters["load_vs_unzip_xml"] = double(load) / double(qMax<qint64>(baseline, 1));
}
} // namespace

BENCHMARK(BM_LoadDocxIntoEditor)->Unit(benchmark::kMillisecond)->Iterations(1);
