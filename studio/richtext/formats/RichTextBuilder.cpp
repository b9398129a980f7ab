#include "richtext/formats/RichTextBuilder.h"

#include "richtext/RichTextLayout.h"
#include "richtext/formats/RichTextFormatError.h"

#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>

#include <algorithm>

TRichTextBuilder::TRichTextBuilder(QTextDocument *Document, bool ReplaceText) : FDocument(Document), FCursor(Document)
{
    FCursor.beginEditBlock();
    if (!ReplaceText) return;
    FCursor.select(QTextCursor::Document);
    FCursor.removeSelectedText();
    // The paragraph left becomes the first one read, in no list until it says so.
    if (QTextList *list = FCursor.block().textList()) list->remove(FCursor.block());
}

TRichTextBuilder::~TRichTextBuilder() { FCursor.endEditBlock(); }

void TRichTextBuilder::AddText(const QString &Text, const QTextCharFormat &Format)
{
    if (Text.isEmpty()) return;
    // A run holds no paragraph break, and U+FFFC stands only for pictures.
    const auto special = [](QChar C) {
        return C == QLatin1Char('\n') || C == QLatin1Char('\r') || C == QChar::ParagraphSeparator ||
               C == QChar::ObjectReplacementCharacter;
    };
    QString text = Text;
    // Most text holds none: only characters up to CR or from U+2029 on are looked at twice.
    const auto maybeSpecial = [](char16_t C) { return C <= u'\r' || C >= u'\u2029'; };
    const QStringView view(Text);
    const bool hasSpecial = std::any_of(view.utf16(), view.utf16() + view.size(),
                                        [&](char16_t C) { return maybeSpecial(C) && special(QChar(C)); });
    if (hasSpecial)
        for (QChar &c : text) {
            if (c == QChar::ObjectReplacementCharacter)
                c = QChar::ReplacementCharacter;
            else if (special(c))
                c = QChar::LineSeparator;
        }
    if (!FRuns.isEmpty() && FRuns.last().Format == Format && !FRuns.last().Format.isImageFormat())
        FRuns.last().Text += text;
    else
        FRuns.append({text, Format});
}

void TRichTextBuilder::AddPicture(const QString &Name, double Width, double Height, QTextCharFormat Format)
{
    if (Name.isEmpty()) return;
    QTextImageFormat image;
    image.merge(Format);
    image.setObjectType(QTextFormat::ImageObject);
    image.setName(Name);
    if (Width > 0) image.setWidth(Width);
    if (Height > 0) image.setHeight(Height);
    FRuns.append({QString(QChar::ObjectReplacementCharacter), image});
}

void TRichTextBuilder::EndParagraph(const QTextBlockFormat &Format, const QTextCharFormat &MarkFormat,
                                    const QString &ListKey, const QTextListFormat &List)
{
    if (++FParagraphs > RichTextFormatLimits::MaxParagraphs)
        throw ERichTextFormatError(
                QStringLiteral("The document has more than %1 paragraphs.").arg(RichTextFormatLimits::MaxParagraphs));
    TOpenList *open = ListKey.isEmpty() ? nullptr : &FLists[ListKey];
    // Qt's list touches every item it holds whenever one joins, so one list of all the
    // bullets of a long file (which word processors give one numbering) is slow to
    // build. Bullets show no number: the bullets after a paragraph of no list make a
    // list of their own, which looks the same. Numbered items stay in one list, which
    // counts them.
    if (open && open->List && open->PlainParagraphs != m_plainParagraphs &&
        !RichTextLayout::IsNumberedStyle(open->List->format().style()))
        open->List = nullptr;
    if (FParagraphs == 1) {
        FCursor.setBlockFormat(Format);
        FCursor.setBlockCharFormat(MarkFormat);
    } else if (open && open->List) {
        // A paragraph made with its list's object joins the list as it is made.
        QTextBlockFormat item = Format;
        item.setObjectIndex(open->List->objectIndex());
        FCursor.insertBlock(item, MarkFormat);
    } else {
        FCursor.insertBlock(Format, MarkFormat);
    }
    if (!open) {
        ++m_plainParagraphs;
    } else {
        if (!open->List) open->List = FCursor.createList(List);
        open->PlainParagraphs = m_plainParagraphs;
    }
    for (const Run &run : qAsConst(FRuns)) {
        if (run.Format.isImageFormat())
            FCursor.insertImage(run.Format.toImageFormat());
        else
            FCursor.insertText(run.Text, run.Format);
    }
    FRuns.clear();
}
