// Loading a 5 MB RTF and a 5 MB DOCX file, each reported as a ratio against
// QTextDocument::setHtml of the same document's HTML, measured in the same run.
// Goal: within 2x.
#include "richtext/formats/DocxReader.h"
#include "richtext/formats/DocxWriter.h"
#include "richtext/formats/HtmlFormat.h"
#include "richtext/formats/RichTextFileFormat.h"
#include "richtext/formats/RtfReader.h"
#include "richtext/formats/RtfWriter.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextList>

namespace {
// A document of paragraphs with mixed character formats, links and lists, grown
// until Write makes a file of at least Bytes.
void fill(QTextDocument &Doc, qsizetype Bytes, QByteArray (*Write)(const QTextDocument *))
{
    QRandomGenerator random(7);
    static const char *const words[] = {"tour",   "window",  "guide",  "button",  "click",  "next",     "rich", "text",
                                        "format", "picture", "speech", "balloon", "target", "scenario", "the",  "of"};
    QTextCursor c(&Doc);
    int rounds = 1;
    for (int round = 0;; ++round) {
        for (int p = 0; p < 500; ++p) {
            if (round + p > 0) c.insertBlock();
            if (p % 10 == 3) {
                QTextListFormat list;
                list.setStyle(p % 20 == 3 ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
                c.createList(list);
            }
            for (int w = 0; w < 40; ++w) {
                QTextCharFormat f;
                switch (random.bounded(8)) {
                case 0: f.setFontWeight(QFont::Bold); break;
                case 1: f.setFontItalic(true); break;
                case 2: f.setForeground(QColor(QRgb(random.bounded(0xFFFFFF)))); break;
                case 3: f.setFontPointSize(8 + random.bounded(12)); break;
                case 4:
                    f.setAnchor(true);
                    f.setAnchorHref(QStringLiteral("https://example.com/%1").arg(random.bounded(1000)));
                    break;
                default: break;
                }
                c.insertText(QString::fromLatin1(words[random.bounded(16)]) + QString::number(random.bounded(100)) +
                                     QLatin1Char(' '),
                             f);
            }
        }
        if (round + 1 < rounds) continue;
        const qsizetype size = Write(&Doc).size();
        if (size >= Bytes) return;
        rounds = int((round + 1) * Bytes / qMax<qsizetype>(size, 1)) + 1; // writing is slow: guess, then check
    }
}

void BM_LoadRichText(benchmark::State &state, QByteArray (*Write)(const QTextDocument *),
                     std::unique_ptr<TRichTextDocument> (*Read)(const QByteArray &))
{
    TRichTextDocument doc;
    fill(doc, 5 * 1024 * 1024, Write);
    const QByteArray file = Write(&doc);
    const QString html = QString::fromUtf8(HtmlFormat::Write(&doc));
    qint64 htmlLoad = 0, load = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        {
            TRichTextDocument fromHtml;
            t.start();
            fromHtml.setHtml(html);
            htmlLoad += t.nsecsElapsed();
        }
        t.restart();
        try {
            const std::unique_ptr<TRichTextDocument> read = Read(file);
            load += t.nsecsElapsed();
            if (read->blockCount() != doc.blockCount()) state.SkipWithError("paragraphs lost");
        } catch (const ERichTextFormatError &e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["file_MB"] = double(file.size()) / (1024 * 1024);
    state.counters["load_vs_setHtml"] = double(load) / double(qMax<qint64>(htmlLoad, 1));
}

// Loading a 10 MB DOCX into a document that is laid out as the editor's is (read,
// put in as one edit, laid out at the editor's width), against setHtml of the same
// document into such a document. The editor's goal: under 3 s on a developer machine
// ("load_s" tells the time itself).
void BM_LoadDocxIntoEditorDocument(benchmark::State &state)
{
    TRichTextDocument doc;
    fill(doc, 10 * 1024 * 1024, DocxWriter::Write);
    const QByteArray file = DocxWriter::Write(&doc);
    const QString html = QString::fromUtf8(HtmlFormat::Write(&doc));
    const auto laidOut = [](TRichTextDocument &Target) {
        Target.setTextWidth(700);
        (void)Target.documentLayout();
    };
    qint64 htmlLoad = 0, load = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        {
            TRichTextDocument fromHtml;
            laidOut(fromHtml);
            t.start();
            fromHtml.setHtml(html);
            (void)fromHtml.documentLayout()->documentSize();
            htmlLoad += t.nsecsElapsed();
        }
        TRichTextDocument editor;
        laidOut(editor);
        QTextCursor(&editor).insertText(QStringLiteral("keep me"));
        t.restart();
        try {
            const std::unique_ptr<TRichTextDocument> read = DocxReader::Read(file);
            ReplaceRichTextAsEdit(read.get(), &editor);
            (void)editor.documentLayout()->documentSize();
            load += t.nsecsElapsed();
            if (editor.blockCount() != doc.blockCount()) state.SkipWithError("paragraphs lost");
        } catch (const ERichTextFormatError &e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["file_MB"] = double(file.size()) / (1024 * 1024);
    state.counters["load_s"] = double(load) / 1e9 / double(qMax<qint64>(state.iterations(), 1));
    state.counters["load_vs_setHtml"] = double(load) / double(qMax<qint64>(htmlLoad, 1));
}
} // namespace

BENCHMARK(BM_LoadDocxIntoEditorDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LoadRichText, rtf, RtfWriter::Write, RtfReader::Read)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
BENCHMARK_CAPTURE(BM_LoadRichText, docx, DocxWriter::Write, DocxReader::Read)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
