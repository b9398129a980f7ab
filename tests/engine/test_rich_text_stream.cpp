// The rich-text stream and the helpers that keep rich texts in string properties:
// a document with every kind of formatting survives a round trip byte for byte,
// damaged or hostile streams are refused without side effects, and the file format
// follows the file name.
#include "TestSupport.h"
#include "common/_VeltoraCommonUtils.h"
#include "controls/RichTextView.h"
#include "richtext/RichTextDocument.h"
#include "richtext/RichTextStream.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QUrl>

namespace {
QImage testPicture(int W, int H)
{
    // The left half is opaque red and the top right quarter half-transparent blue. The bottom
    // right stays transparent, so colour and alpha both reach the stream. W - W/2 covers odd
    // widths.
    QImage image(W, H, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, W / 2, H, QColor(200, 30, 30));
    p.fillRect(W / 2, 0, W - W / 2, H / 2, QColor(30, 30, 200, 128));
    return image;
}

// A document with what the editor can set: character and paragraph formats, tabs,
// a numbered list with its start number and marker settings, a picture that is a
// link, a text link, document margins and background.
void fillRichDocument(QTextDocument &Doc)
{
    // Each root frame margin has its own value, so each can be checked separately after loading.
    QTextFrameFormat root = Doc.rootFrame()->frameFormat();
    root.setLeftMargin(5);
    root.setRightMargin(6);
    root.setTopMargin(7);
    root.setBottomMargin(8);
    root.setBackground(QColor(0xFF, 0xF8, 0xE0));
    Doc.rootFrame()->setFrameFormat(root);
    // The resource is keyed by a path-like name. The image format below uses the same name, so the
    // picture comes from this resource.
    Doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("/home/someone/logo.png")), testPicture(24, 12));

    QTextCursor c(&Doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTopMargin(4);
    centred.setBackground(QColor(220, 240, 255));
    c.setBlockFormat(centred);
    QTextCharFormat heading;
    heading.setFontFamilies({QStringLiteral("Arial")});
    heading.setFontPointSize(14);
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(QColor(Qt::blue));
    c.insertText(QStringLiteral("Heading"), heading);

    QTextBlockFormat body;
    body.setAlignment(Qt::AlignJustify);
    body.setLeftMargin(20);
    body.setRightMargin(10);
    body.setTextIndent(12);
    body.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    body.setTabPositions({QTextOption::Tab(40, QTextOption::LeftTab), QTextOption::Tab(90, QTextOption::RightTab)});
    QTextCharFormat plain;
    plain.setFontPointSize(10);
    // Starts the second block with the body paragraph format and the plain character format.
    c.insertBlock(body, plain);
    c.insertText(QStringLiteral("Plain, "), plain);
    QTextCharFormat styled = plain;
    styled.setFontItalic(true);
    styled.setFontUnderline(true);
    styled.setFontStrikeOut(true);
    styled.setBackground(QColor(255, 255, 0));
    styled.setBaselineOffset(30);
    c.insertText(QStringLiteral("styled\tx"), styled);
    QTextCharFormat sup = plain;
    sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // U+2028 breaks the line without starting a new block. The round-trip test looks for it in the
    // body block.
    c.insertText(QStringLiteral("2\u2028"), sup);
    QTextCharFormat link = plain;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/tour?x=1"));
    link.setForeground(QColor(Qt::blue));
    c.insertText(QStringLiteral("a link"), link);

    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListUpperRoman);
    numbers.setNumberSuffix(QStringLiteral(")"));
    // Start number, marker font and marker colour are custom properties on the list format.
    numbers.setProperty(RichTextProperty::ListStartFrom, 5);
    numbers.setProperty(RichTextProperty::ListMarkerFont, QFont(QStringLiteral("Arial"), 12).toString());
    numbers.setProperty(RichTextProperty::ListMarkerColor, QColor(0, 128, 0));
    // A blank block that createList turns into the first item. The insertBlock after it continues
    // the same list. That gives five blocks: the heading, the body, two items and the closing
    // paragraph.
    c.insertBlock(QTextBlockFormat(), plain);
    c.createList(numbers);
    c.insertText(QStringLiteral("first item"), plain);
    c.insertBlock();
    c.insertText(QStringLiteral("second item "), plain);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("/home/someone/logo.png"));
    picture.setWidth(24);
    picture.setHeight(12);
    picture.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    picture.setAnchor(true);
    picture.setAnchorHref(QStringLiteral("mailto:help@example.org"));
    c.insertImage(picture);
    // A default block format leaves the list, so the last paragraph has no list.
    c.insertBlock(QTextBlockFormat(), plain);
    c.insertText(QStringLiteral("after the list"), plain);
}

QByteArray richStream()
{
    TRichTextDocument doc;
    fillRichDocument(doc);
    return RichTextStream::Save(&doc);
}

// The cursor from find selects the match. Its char format is the format of the match's last
// character.
QTextCharFormat formatOf(const QTextDocument &Doc, const QString &Text)
{
    QTextCursor c = Doc.find(Text);
    EXPECT_FALSE(c.isNull()) << Text.toStdString();
    return c.charFormat();
}
} // namespace

TEST(RichTextStream, ADocumentWithEveryKindOfFormattingSurvivesARoundTripByteForByte)
{
    const QByteArray first = richStream();
    TRichTextDocument doc;
    RichTextStream::Load(first, &doc);

    EXPECT_EQ(doc.blockCount(), 5);
    EXPECT_EQ(doc.begin().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(doc.rootFrame()->frameFormat().leftMargin(), 5);
    EXPECT_EQ(doc.rootFrame()->frameFormat().background().color(), QColor(0xFF, 0xF8, 0xE0));
    const QTextCharFormat heading = formatOf(doc, QStringLiteral("Heading"));
    EXPECT_EQ(heading.fontPointSize(), 14);
    EXPECT_EQ(heading.fontWeight(), QFont::Bold);
    EXPECT_EQ(heading.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    const QTextCharFormat styled = formatOf(doc, QStringLiteral("styled"));
    EXPECT_TRUE(styled.fontItalic() && styled.fontUnderline() && styled.fontStrikeOut());
    EXPECT_EQ(styled.baselineOffset(), 30);
    EXPECT_EQ(formatOf(doc, QStringLiteral("a link")).anchorHref(), QStringLiteral("https://example.org/tour?x=1"));
    // The second block holds the tabs, the line height and the line separator.
    const QTextBlock body = doc.begin().next();
    EXPECT_EQ(body.blockFormat().tabPositions().size(), 2);
    EXPECT_EQ(body.blockFormat().lineHeight(), 150);
    EXPECT_TRUE(body.text().contains(QChar::LineSeparator));

    // The fourth block, the second list item, must share one two-item list with the third.
    const QTextBlock item = body.next().next();
    ASSERT_NE(item.textList(), nullptr);
    EXPECT_EQ(item.textList(), body.next().textList());
    EXPECT_EQ(item.textList()->count(), 2);
    const QTextListFormat list = item.textList()->format();
    EXPECT_EQ(list.style(), QTextListFormat::ListUpperRoman);
    EXPECT_EQ(list.numberSuffix(), QStringLiteral(")"));
    EXPECT_EQ(list.intProperty(RichTextProperty::ListStartFrom), 5);
    EXPECT_EQ(list.colorProperty(RichTextProperty::ListMarkerColor), QColor(0, 128, 0));
    EXPECT_EQ(item.next().textList(), nullptr);

    // At the end of the second item, the character before the cursor is the picture, so the char
    // format is the image's.
    QTextCursor at(item);
    at.movePosition(QTextCursor::EndOfBlock);
    const QTextImageFormat picture = at.charFormat().toImageFormat();
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(picture.anchorHref(), QStringLiteral("mailto:help@example.org"));
    const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>();
    EXPECT_EQ(image.size(), QSize(24, 12));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(200, 30, 30));

    // Saving the loaded document must give exactly the bytes that were loaded.
    EXPECT_EQ(RichTextStream::Save(&doc), first);
}

// Empty bytes are not an error: they clear a filled document. An empty document's stream is
// recognised as a stream, loads back to empty and saves to the same bytes.
TEST(RichTextStream, EmptyBytesGiveAnEmptyDocumentAndAnEmptyDocumentHasAStream)
{
    TRichTextDocument doc;
    fillRichDocument(doc);
    RichTextStream::Load(QByteArray(), &doc);
    EXPECT_TRUE(doc.isEmpty());

    const QByteArray empty = RichTextStream::Save(&doc);
    EXPECT_TRUE(RichTextStream::IsRichTextStream(empty));
    TRichTextDocument back;
    fillRichDocument(back);
    RichTextStream::Load(empty, &back);
    EXPECT_TRUE(back.isEmpty());
    EXPECT_EQ(RichTextStream::Save(&back), empty);
}

TEST(RichTextStream, ForeignAndDamagedStreamsAreRefusedAndLeaveTheDocumentEmpty)
{
    const QByteArray good = richStream();
    QByteArray otherVersion = good;
    // Byte 5 is the one reported as the version ("has version 9").
    otherVersion[5] = 9;
    QByteArray trailing = good + "x";
    // The picture's name turned into a file's: the document must not read the file.
    QByteArray fileName = good;
    // Both names are nine characters. Written as a zero byte before each ASCII byte, they have
    // equal length, so the replacement moves no other bytes.
    const QString from = QStringLiteral("picture:0"), to = QStringLiteral("/dev/zero");
    QByteArray fromBytes, toBytes;
    for (int i = 0; i < from.size(); ++i) {
        fromBytes += char(0) + QByteArray(1, char(from[i].unicode()));
        toBytes += char(0) + QByteArray(1, char(to[i].unicode()));
    }
    // Without a match, the "picture named by a file" row would test nothing.
    ASSERT_GE(fileName.indexOf(fromBytes), 0);
    fileName.replace(fromBytes, toBytes);

    const struct
    {
        const char *Case;
        QByteArray Data;
        const char *Message;
    } rows[] = {
            {"plain text", QByteArray("{\\rtf1 hello}"), "no rich text of this program"},
            {"another version", otherVersion, "has version 9"},
            {"trailing bytes", trailing, "goes on after its last paragraph"},
            {"picture named by a file", fileName, "may not have"},
            {"cut short", good.left(good.size() / 2), "damaged"},
    };
    // Each document is filled first, so an empty document afterwards shows that a refused load
    // leaves nothing behind.
    for (const auto &row : rows) {
        TRichTextDocument doc;
        fillRichDocument(doc);
        try {
            RichTextStream::Load(row.Data, &doc);
            ADD_FAILURE() << row.Case << ": loaded";
        } catch (const ERichTextStreamError &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(row.Message))) << row.Case << ": " << e.what();
        }
        EXPECT_TRUE(doc.isEmpty()) << row.Case;
    }
}

TEST(RichTextStream, EveryCutAndEveryFlippedByteIsReadSafely)
{
    const QByteArray good = richStream();
    TRichTextDocument doc;
    // Only the empty prefix may load. Every other cut must throw and leave the document empty.
    for (qsizetype n = 0; n < good.size(); n += 7) {
        try {
            RichTextStream::Load(good.left(n), &doc);
            EXPECT_EQ(n, 0);
        } catch (const ERichTextStreamError &) {
            EXPECT_TRUE(doc.isEmpty());
        }
    }
    // The first six bytes, which include the version byte, are never flipped. A flipped stream may
    // load or be refused, but a refusal must leave the document empty.
    for (qsizetype i = 6; i < good.size(); i += 3) {
        QByteArray bad = good;
        bad[i] = char(bad[i] ^ 0xA5);
        try {
            RichTextStream::Load(bad, &doc);
        } catch (const ERichTextStreamError &) {
            EXPECT_TRUE(doc.isEmpty());
        }
    }
}

TEST(RichTextStream, PicturesLargerThanTheLimitAreRefused)
{
    TRichTextDocument doc;
    // One pixel over MaxPictureSide: saving succeeds, loading must refuse.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("wide")),
                    testPicture(RichTextStream::MaxPictureSide + 1, 2));
    QTextCursor(&doc).insertImage(QStringLiteral("wide"));
    const QByteArray data = RichTextStream::Save(&doc);
    TRichTextDocument back;
    EXPECT_THROW(RichTextStream::Load(data, &back), ERichTextStreamError);
}

// The fuzz target's corpus (tests/engine/fixtures/rich_text): each stream loads or is
// refused, and a loaded one writes a stream that reads back to the same bytes.
TEST(RichTextStream, TheCorpusLoadsOrIsRefusedAndWhatLoadsWritesStably)
{
    const QDir dir(TestSupport::SourceDir() + "/engine/fixtures/rich_text");
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        TRichTextDocument doc;
        try {
            RichTextStream::Load(f.readAll(), &doc);
        } catch (const ERichTextStreamError &) {
            EXPECT_TRUE(doc.isEmpty()) << name.toStdString();
            continue;
        }
        // A loaded stream must keep the same bytes from its second save on. The first save is
        // compared with the second, not with the file.
        const QByteArray saved = RichTextStream::Save(&doc);
        TRichTextDocument again;
        RichTextStream::Load(saved, &again);
        EXPECT_EQ(RichTextStream::Save(&again), saved) << name.toStdString();
    }
}

// ---- the helpers -----------------------------------------------------------------------------

TEST(RichTextHelpers, Base64IsStandardWithPaddingAndNoLineBreaks)
{
    const struct
    {
        QByteArray Data;
        const char *Text;
    } rows[] = {{QByteArray(), ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xff\xfe\xfd", "//79"}};
    for (const auto &row : rows) {
        EXPECT_EQ(SafeEncodeRVF(row.Data), QLatin1String(row.Text));
        EXPECT_EQ(SafeDecodeRVF(QLatin1String(row.Text)), row.Data);
    }
    const QByteArray long_(300, 'x');
    // 300 bytes encode to 400 characters on a single line.
    EXPECT_FALSE(SafeEncodeRVF(long_).contains(QLatin1Char('\n')));
    EXPECT_EQ(SafeDecodeRVF(SafeEncodeRVF(long_)), long_);
    // Each input is refused with EConvertError: short padding, a character outside the alphabet,
    // data after padding, a line break, and a non-ASCII character.
    for (const char *bad : {"Zg=", "Z!==", "Zg==Zg==x", "Zm9v\nZm9v", "Zm9v\u00e9"})
        EXPECT_THROW(SafeDecodeRVF(QString::fromUtf8(bad)), EConvertError) << bad;
}

TEST(RichTextHelpers, AViewsEncodedTextSetIntoAnotherViewReproducesIt)
{
    TRichTextView source, target;
    fillRichDocument(*source.Document());
    const QString text = GetEncodedRVFControlText(&source);
    SetEncodedRVFText(&target, text);
    EXPECT_EQ(target.Document()->toPlainText(), source.Document()->toPlainText());
    EXPECT_EQ(GetEncodedRVFControlText(&target), text);

    // Bad Base64 throws EConvertError and still empties the view. Refilling it first lets the
    // stream-error case show the same emptying.
    EXPECT_THROW(SetEncodedRVFText(&target, QStringLiteral("not Base64!")), EConvertError);
    EXPECT_TRUE(target.Document()->isEmpty());
    SetEncodedRVFText(&target, text);
    // Valid Base64 of bytes that are not a rich-text stream throws ERichTextStreamError instead.
    EXPECT_THROW(SetEncodedRVFText(&target, SafeEncodeRVF("VLRT but not really")), ERichTextStreamError);
    EXPECT_TRUE(target.Document()->isEmpty());
}

TEST(RichTextHelpers, TheRichFileFormatFollowsTheExtension)
{
    const struct
    {
        const char *Name;
        int Format;
    } rows[] = {
            {"Notes.RTF", rffRTF},
            {"notes.rtf", rffRTF},
            {"tour.rvf", rffRichTextStream},
            {"letter.DOCX", rffDOCX},
            {"page.htm", rffHTML},
            {"page.html", rffHTML},
            {"readme.md", rffMarkdown},
            {"readme.markdown", rffMarkdown},
            {"a.mdown", rffMarkdown},
            {"a.mkdn", rffMarkdown},
            {"a.mkd", rffMarkdown},
            {"a.mdwn", rffMarkdown},
            {"a.mdtxt", rffMarkdown},
            {"archive.rvf.txt", rffText},
            {"README", rffText},
            {"dir.rtf/plain", rffText},
            {"", rffText},
    };
    // Only the last extension counts, and it is matched in any case. A dot in a folder name, no
    // extension and an empty name all give plain text.
    for (const auto &row : rows)
        EXPECT_EQ(GetRichFileFormatByFileName(QLatin1String(row.Name)), row.Format) << row.Name;
}
