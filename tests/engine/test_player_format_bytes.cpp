// The player format's bytes, held to the plain writer it was first made with: a
// component's binary stream turned into text value by value, each tooltip block built
// as a string list and joined. The quick writer must give the very same text for
// projects of every registered kind, plain and rich text, and for awkward strings.
#include "TestSupport.h"
#include "common/_VeltoraCommonUtils.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "richtext/RichTextDocument.h"
#include "rtl/ComponentStream.h"
#include "rtl/ComponentStreamPrivate.h"
#include "rtl/TypInfo.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cmath>

namespace {
// ---- the plain writer ------------------------------------------------------------------

QString quotePiece(const QString &piece)
{
    // Builds the quoted form of one piece. Runs of printable ASCII (codes 32 to 126) other than
    // '!' go inside single quotes, with each quote doubled. Every other character closes any open
    // quote and becomes '#' plus its decimal code. For example "It's!" gives 'It''s'#33, and an
    // empty piece gives ''.
    QString out;
    bool quoted = false;
    for (QChar c : piece) {
        const ushort u = c.unicode();
        if (u >= 32 && u <= 126 && u != '!') {
            if (!quoted) out += '\'';
            quoted = true;
            out += c;
            if (c == '\'') out += '\'';
        } else {
            if (quoted) out += '\'';
            quoted = false;
            out += '#' + QString::number(u);
        }
    }
    if (quoted) out += '\'';
    return out.isEmpty() ? QStringLiteral("''") : out;
}

// Cuts text into pieces of at most 64 characters. A piece ends early just after a line feed only
// when that line feed is not already the piece's last character. With 63 'f', a line feed, then 64
// 'g', the line feed sits at index 63, so the first piece is a full 64 characters either way.
// Empty text gives no pieces.
QStringList splitPieces(const QString &text)
{
    QStringList pieces;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = qMin(start + 64, text.size());
        const qsizetype lf = text.indexOf('\n', start);
        if (lf >= 0 && lf + 1 < end) end = lf + 1;
        pieces << text.mid(start, end - start);
        start = end;
    }
    return pieces;
}

// Binary stream to text, for the values a project writes.
class PlainTextMaker
{
public:
    // Reading the signature here lets object() begin at the first object's prefix.
    explicit PlainTextMaker(const QByteArray &binary) : r(binary) { r.ReadSignature(); }
    QString out;

    // Writes "object", then "Name: Class", or the class alone when the component name is empty.
    // Then it writes the properties one level in, and each child object until the end-of-list
    // marker, recursing one level deeper. It closes with "end" at the object's own indent.
    void object(int indent)
    {
        quint8 flags;
        int childPos;
        r.ReadPrefix(flags, childPos);
        const QString className = r.ReadStr(), componentName = r.ReadStr();
        out += QStringLiteral("object ") + (componentName.isEmpty() ? className : componentName + ": " + className);
        properties(indent + 1);
        while (!r.EndOfList()) {
            newLine(indent + 1);
            object(indent + 1);
        }
        r.ReadListEnd();
        newLine(indent);
        out += QStringLiteral("end");
    }

private:
    // A line feed followed by two spaces for each indent level.
    void newLine(int indent) { out += '\n' + QString(indent * 2, ' '); }
    // Reads name/value pairs until the end-of-list marker, and also consumes that marker so the
    // caller can go on to the children.
    void properties(int indent)
    {
        while (!r.EndOfList()) {
            newLine(indent);
            out += r.ReadStr() + QStringLiteral(" =");
            value(indent, false);
        }
        r.ReadListEnd();
    }
    // A text of at most one piece stays on the current line. A longer one becomes pieces joined by
    // " +". After "=", every piece goes on its own line one level deeper. In a list item, the
    // first piece stays on the item's line and later pieces take the item's indent.
    void string(const QString &text, int indent, bool asItem)
    {
        const QStringList pieces = splitPieces(text);
        if (pieces.size() <= 1) {
            out += (asItem ? QString() : QStringLiteral(" ")) + quotePiece(text);
            return;
        }
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!asItem || i > 0) newLine(asItem ? indent : indent + 1);
            out += quotePiece(pieces.at(i));
            if (i + 1 < pieces.size()) out += QStringLiteral(" +");
        }
    }
    // asItem drops the leading space that follows "=" when the value stands alone on a list line.
    void value(int indent, bool asItem)
    {
        const QString space = asItem ? QString() : QStringLiteral(" ");
        switch (r.NextValue()) {
        case TValueType::vaList:
            r.ReadListBegin();
            out += space + '(';
            while (!r.EndOfList()) {
                newLine(indent + 1);
                value(indent + 1, true);
            }
            r.ReadListEnd();
            out += ')';
            break;
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32:
        // Every integer width is read as 64 bits and written in decimal.
        case TValueType::vaInt64: out += space + QString::number(r.ReadInt64()); break;
        case TValueType::vaExtended:
        case TValueType::vaDouble: {
            const double v = r.ReadFloat();
            QString text = ShortestFloatText(v, false);
            // A finite double whose shortest text has neither '.' nor 'E' gets ".0", so 2 is
            // written "2.0". Infinities and NaN are written as ShortestFloatText gives them.
            if (std::isfinite(v) && !text.contains('.') && !text.contains('E')) text += QStringLiteral(".0");
            out += space + text;
            break;
        }
        // Single-precision values carry an 's' suffix to tell them apart from doubles.
        case TValueType::vaSingle: out += space + ShortestFloatText(r.ReadSingle(), true) + 's'; break;
        case TValueType::vaString:
        case TValueType::vaLString:
        case TValueType::vaWString:
        case TValueType::vaUTF8String: string(r.ReadString(), indent, asItem); break;
        case TValueType::vaIdent:
        case TValueType::vaFalse:
        case TValueType::vaTrue:
        case TValueType::vaNil:
        case TValueType::vaNull: out += space + r.ReadIdent(); break;
        // Bytes are written as uppercase hex, 32 bytes (64 digits) per line, inside braces.
        case TValueType::vaBinary: {
            const QByteArray data = r.ReadBinary();
            out += space + '{';
            for (qsizetype i = 0; i < data.size(); i += 32) {
                newLine(indent + 1);
                out += QString::fromLatin1(data.mid(i, 32).toHex().toUpper());
            }
            out += '}';
            break;
        }
        case TValueType::vaSet: out += space + '[' + r.ReadSet().join(QStringLiteral(", ")) + ']'; break;
        case TValueType::vaCollection:
            // ReadValue consumes the collection marker. Each item is then a list begin followed by
            // properties, and properties() also eats the item's end marker.
            r.ReadValue();
            out += space + '<';
            while (!r.EndOfList()) {
                newLine(indent + 1);
                out += QStringLiteral("item");
                r.ReadListBegin();
                properties(indent + 2);
                newLine(indent + 1);
                out += QStringLiteral("end");
            }
            r.ReadListEnd();
            out += '>';
            break;
        // An unknown type fails the test but is skipped, so the rest of the stream still gets
        // written.
        default: ADD_FAILURE() << "a value the plain writer does not know"; r.SkipValue();
        }
    }
    TReader r;
};

// The whole component's text, ending in a line feed.
QString plainText(const QByteArray &binary)
{
    PlainTextMaker maker(binary);
    maker.object(0);
    return maker.out + '\n';
}

QStringList plainLines(const QString &text)
{
    // split leaves an empty last element after a final line feed, so "a\nb\n" would give three
    // lines without this removal.
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// "ZZOurDFMData" as the plain writer joined it.
QString plainTooltipData(const TVeltoraDesignProject &project)
{
    // For each tip, in order: a "TooltipClassName=" line with its registered name, the tip's own
    // text lines, a separator line, the container form's lines when there is a form, and a second
    // separator line.
    TStringList list;
    for (int i = 0; i < project.GetTipsCount(); ++i) {
        TBaseToolTipObject *tip = project.GetTips(i);
        QStringList block;
        block << plainLines(plainText(ComponentToBinary(tip))) << QStringLiteral("~!@#$%^&");
        if (TCommonCustomForm *form = tip->ContainerForm()) block << plainLines(plainText(ComponentToBinary(form)));
        block << QStringLiteral("~!@#$%^&");
        list.Add("TooltipClassName=" + GlobalRegisteredIntroClasses().NameByClass(tip->metaObject()));
        list.AddStrings(block);
    }
    return list.Text();
}

// The value of one string property at the top of a component's binary stream.
QString topString(const QByteArray &binary, const QString &name)
{
    // Skips the signature, the prefix and the class and component names. It then walks only the
    // top-level properties, skipping each value that is not the named one. The test fails if the
    // name is never found.
    TReader r(binary);
    r.ReadSignature();
    quint8 flags;
    int childPos;
    r.ReadPrefix(flags, childPos);
    r.ReadStr();
    r.ReadStr();
    while (!r.EndOfList()) {
        if (r.ReadStr() == name) return r.ReadString();
        r.SkipValue();
    }
    ADD_FAILURE() << "no " << name.toStdString();
    return {};
}

QString playerText(TVeltoraDesignProject &project)
{
    // Writes into a memory buffer and decodes it as UTF-8, so it can be compared with the text the
    // plain writer makes.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    project.WriteToPlayerFormatStream(&buffer);
    return QString::fromUtf8(buffer.data());
}

std::string firstDifference(const QString &a, const QString &b)
{
    // An empty result means the texts are equal. Otherwise the result gives the first differing
    // index and 80 characters of each text, starting 20 before it, and EXPECT_EQ against "" prints
    // that.
    if (a == b) return {};
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i)) ++i;
    return QStringLiteral("at %1:\n  %2\n  %3").arg(i).arg(a.mid(i - 20, 80), b.mid(i - 20, 80)).toStdString();
}

QString richText(const QString &html)
{
    // HTML turned into the Base64 rich-text stream that rich kinds keep in HeaderRTF.
    TRichTextDocument doc;
    doc.setHtml(html);
    return GetEncodedRVFControlText(&doc);
}

// Tooltips of every registered kind in turn, with the texts given.
void fill(TVeltoraDesignProject &project, const QStringList &texts)
{
    // Runs max(texts, kinds) times, cycling both lists, so every registered kind and every text is
    // used at least once. With 3 texts and 9 kinds, tip 7 would get kind 7 and text 1. The text
    // list must not be empty, because it is used as a modulus.
    RegisterVeltoraEngineClasses();
    const auto &kinds = GlobalRegisteredIntroClasses();
    for (int i = 0; i < qMax<int>(texts.size(), kinds.Count()); ++i) {
        const QString text = texts.at(i % texts.size());
        TBaseToolTipObject *tip = project.AddTip(kinds.GetClassInfos(i % kinds.Count()).TipClass);
        tip->SetName(QStringLiteral("Tip%1").arg(i));
        tip->SetTooltipName(text);
        // Gives -20, -13 and -6 for the first three tips, so negative numbers are written too.
        tip->SetTipPointerLeft(i * 7 - 20);
        if (auto *balloon = qobject_cast<TVeltoraToolTipCustomBalloon *>(tip)) {
            // Kinds that publish HeaderRTF get a centred bold rich heading. The others get the
            // plain header and a doubled description.
            if (const auto header = GetPropInfo(tip, QStringLiteral("HeaderRTF"))) {
                SetStrProp(tip, *header, richText("<p align=\"center\"><b>" + text.toHtmlEscaped() + "</b></p>"));
            } else {
                balloon->SetHeader(text);
                balloon->SetDescription(text + text);
            }
            balloon->DimmedBG()->SetActive(i % 2 == 0);
        }
        // Every third tip gets audio content: one line of 76 copies of a letter cycling from A to
        // Z, with a ".wav" extension.
        if (i % 3 == 0) {
            tip->AudioContent()->Content()->Add(QString(76, QLatin1Char('A' + i % 26)));
            tip->AudioContent()->SetContentExt(QStringLiteral(".wav"));
        }
    }
}
} // namespace

TEST(PlayerFormatBytes, TheQuickWriterWritesThePlainWritersText)
{
    // Lengths about the 64-character pieces, with and without a line break at the edge.
    const QString edge62(62, 'e'), edge63(63, 'f'), edge64(64, 'g');
    // Lines of the tooltips' own texts about 62 characters long, CR LF making 64: names
    // of these lengths stand on lines of 57 to 68 characters.
    QStringList lineEdges;
    // Each n gives n 'k's, and n-2 'q's plus a quote. Once quoted, both forms are n+2 characters
    // long, because the quote is doubled.
    for (int n = 39; n <= 50; ++n) lineEdges << QString(n, 'k') << QString(n - 2, 'q') + '\'';
    // The four groups: line-length edges, markup characters, piece-length edges with line breaks,
    // and odd strings. The odd strings are doubled quotes, non-ASCII, '!', the separator line
    // itself, a line that looks like a class-name line, empty text, spaces, control characters and
    // U+FFFF.
    const QStringList cases[] = {
            lineEdges,
            {"Step 1 & more", "A <tour>"},
            {edge62, edge63, edge64, edge62 + "\r\n" + edge63, edge63 + "\n" + edge64, QString(65, 'h') + "\r"},
            {"It's ''quoted''", QString::fromUtf8("Grüße – 日本語 😀"), "-!- and !!", "~!@#$%^&",
             "TooltipClassName=Chat Balloon", "", "   ", QString("\t\x01\x7f") + QChar(0xFFFF)},
    };
    for (const QStringList &texts : cases) {
        SCOPED_TRACE(texts.join('|').left(60).toStdString());
        TVeltoraDesignProject project;
        // The project name takes the first text, so the project's own string property goes through
        // the same quoting.
        project.SetProjectName(texts.first());
        fill(project, texts);
        const QByteArray binary = ComponentToBinary(&project);
        // Two checks. The tooltip data property must match the plain joiner's text, and the whole
        // player text must match the plain writer run on the same binary.
        EXPECT_EQ(firstDifference(topString(binary, "ZZOurDFMData"), plainTooltipData(project)), "");
        EXPECT_EQ(firstDifference(playerText(project), plainText(binary)), "");
    }
}

// The text of a project of every kind as the writer wrote it before it made the tooltip
// data's value straight into the text (kept in the fixture): the same bytes, whatever
// way the writer takes.
TEST(PlayerFormatBytes, TheWriterStillWritesTheKeptText)
{
    const QString fixture = TestSupport::SourceDir() + "/engine/fixtures/player_format_written/all_kinds.txt";
    TVeltoraDesignProject project;
    project.SetProjectName(QStringLiteral("Kept"));
    project.OriginalScreenSize()->SetRect(QRectF(0, 0, 1920, 1080));
    project.SetOriginalScale(2);
    // The last text, 70 characters then CR LF and ".", spans more than one 64-character piece.
    fill(project, {"Step 1 & more", QString::fromUtf8("Grüße, 'quoted' -!- ~!@#$%^&"), QString(70, 'x') + "\r\n."});
    // Identifiers are made from the time: fixed here.
    for (int i = 0; i < project.GetTipsCount(); ++i) {
        // Fixed identifiers make the written text the same on every run, so it can be compared
        // with the fixture.
        project.GetTips(i)->SetTooltipID(QStringLiteral("Kept%1").arg(i));
        if (auto *balloon = qobject_cast<TVeltoraToolTipCustomBalloon *>(project.GetTips(i)))
            balloon->DimmedBG()->SetTooltipID(QStringLiteral("KeptBG%1").arg(i));
    }
    const QString text = playerText(project);
    QFile file(fixture);
    // EXPECT rather than ASSERT: if the file cannot be opened, kept stays empty and the branch
    // below still saves the written text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fixture.toStdString();
    const QString kept = QString::fromUtf8(file.readAll());
    // The written text is left in the temp folder, where it can be compared with the fixture or
    // copied over it.
    if (text != kept) {
        QFile out(QDir::temp().filePath("veltora_all_kinds_written.txt"));
        if (out.open(QIODevice::WriteOnly)) out.write(text.toUtf8());
        ADD_FAILURE() << "the text written stands in " << out.fileName().toStdString();
    }
    EXPECT_EQ(firstDifference(text, kept), "");
}
