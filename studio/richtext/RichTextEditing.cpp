/*
 * Carries out the rich-text editor's commands directly on a QTextDocument through QTextCursor:
 * paragraph formats, lists, links, pictures, tab stops, URL schemes and plain-text extraction.
 * Commands that span paragraphs collect the touched blocks with selectedBlocks and wrap their
 * changes in one edit block. List appearance is stored as RichTextProperty values on
 * QTextListFormat, and ListLevelOf and SetListLevel convert between that format and a TListLevel;
 * the other list functions read and write through that pair. Link state is read per character
 * through formatAt and hrefAt. A link's former colour is kept in LinkPreviousColor so that
 * WithoutLink can restore it.
 */
#include "richtext/RichTextEditing.h"

#include "richtext/RichTextDocument.h"
#include "richtext/formats/RichTextPictures.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

namespace RichTextEditing {
namespace {
// The paragraphs a cursor's selection touches, first to last.
QList<QTextBlock> selectedBlocks(const QTextCursor &Cursor)
{
    // A caret with no selection has start equal to end, so it yields just its own paragraph.
    QList<QTextBlock> blocks;
    const QTextDocument *doc = Cursor.document();
    const QTextBlock last = doc->findBlock(Cursor.selectionEnd());
    for (QTextBlock b = doc->findBlock(Cursor.selectionStart()); b.isValid(); b = b.next()) {
        blocks.append(b);
        // The isValid test ends the loop at the document's end should the last block never be met.
        if (b == last) break;
    }
    return blocks;
}

// The format of the character at Pos (not of the one before it).
QTextCharFormat formatAt(const QTextDocument *Doc, int Pos)
{
    // characterCount counts the final paragraph separator. For the text "ab" it is 3, so only
    // positions 0 and 1 give a format and anything else gives an empty one.
    if (Pos < 0 || Pos >= Doc->characterCount() - 1) return {};
    QTextCursor c(const_cast<QTextDocument *>(Doc));
    c.setPosition(Pos);
    // The cursor selects the single character because a collapsed cursor reports the format of the
    // character before it.
    c.setPosition(Pos + 1, QTextCursor::KeepAnchor);
    return c.charFormat();
}

QString hrefAt(const QTextDocument *Doc, int Pos)
{
    const QTextCharFormat f = formatAt(Doc, Pos);
    return f.isAnchor() ? f.anchorHref() : QString();
}

const QString Bullet = QString(QChar(0x2022));
const QString NumberFormat = QStringLiteral("%0:s.");
// Pure blue, given to every new link by linkFormat.
const QColor LinkColor(0, 0, 255);
} // namespace

// ---- paragraphs ------------------------------------------------------------------------------

void ChangeParagraphs(QTextCursor Cursor, const std::function<void(QTextBlockFormat &)> &Change)
{
    // One edit block, so one undo reverts the change to every paragraph.
    Cursor.beginEditBlock();
    for (const QTextBlock &b : selectedBlocks(Cursor)) {
        QTextBlockFormat f = b.blockFormat();
        Change(f);
        // The format is written back through a cursor on the block; changing f alone changes
        // nothing in the document.
        QTextCursor(b).setBlockFormat(f);
    }
    Cursor.endEditBlock();
}

int SteppedIndent(int Indent, bool Increase)
{
    // For example, 190 stepped in gives 200, 200 stepped in stays 200, and 10 stepped out gives 0.
    return qBound(0, Indent + (Increase ? IndentStep : -IndentStep), MaxIndent);
}

// ---- lists ----------------------------------------------------------------------------------------

TListLevel ListLevelOf(const QTextListFormat &Format)
{
    TListLevel l;
    l.Type = Format.style();
    // A stored marker format wins. Otherwise a numbered style is rebuilt from Qt's prefix and
    // suffix around the same placeholder NumberFormat uses, and any other style gets the bullet.
    l.FormatString = Format.hasProperty(RichTextProperty::ListMarkerFormat)
                             ? Format.stringProperty(RichTextProperty::ListMarkerFormat)
                     : RichTextLayout::IsNumberedStyle(l.Type)
                             ? Format.numberPrefix() + QStringLiteral("%0:s") + Format.numberSuffix()
                             : Bullet;
    l.StartFrom = Format.hasProperty(RichTextProperty::ListStartFrom)
                          ? Format.intProperty(RichTextProperty::ListStartFrom)
                          : 1;
    if (Format.hasProperty(RichTextProperty::ListMarkerFont)) {
        QFont f;
        f.fromString(Format.stringProperty(RichTextProperty::ListMarkerFont));
        l.FontName = f.family();
        // pointSize is -1 for a pixel-sized font, which falls back to 12.
        l.FontSize = f.pointSize() > 0 ? f.pointSize() : 12;
        l.Bold = f.bold();
        l.Italic = f.italic();
        l.Underline = f.underline();
        l.StrikeOut = f.strikeOut();
    }
    l.FontColor = Format.colorProperty(RichTextProperty::ListMarkerColor);
    // Without the property, LeftIndent keeps DefaultListLeftIndent. The indents read below come
    // out as 0 when absent.
    if (Format.hasProperty(RichTextProperty::ListLeftIndent))
        l.LeftIndent = Format.intProperty(RichTextProperty::ListLeftIndent);
    l.FirstIndent = Format.intProperty(RichTextProperty::ListFirstIndent);
    l.MarkerIndent = Format.intProperty(RichTextProperty::ListMarkerIndent);
    l.MarkerAlignment = Format.intProperty(RichTextProperty::ListMarkerAlignment);
    return l;
}

void SetListLevel(QTextListFormat &Format, const TListLevel &Level)
{
    Format.setStyle(Level.Type);
    const TMarkerParts parts = SplitMarkerFormat(Level.FormatString);
    // Bullet styles get an empty prefix and suffix.
    Format.setNumberPrefix(RichTextLayout::IsNumberedStyle(Level.Type) ? parts.Prefix : QString());
    Format.setNumberSuffix(RichTextLayout::IsNumberedStyle(Level.Type) ? parts.Suffix : QString());
    Format.setProperty(RichTextProperty::ListMarkerFormat, Level.FormatString);
    // The start number is used only above 1: a list that starts from 0 or 1 counts from 1.
    if (Level.StartFrom > 1)
        Format.setProperty(RichTextProperty::ListStartFrom, Level.StartFrom);
    else
        Format.clearProperty(RichTextProperty::ListStartFrom);
    // With no font name, any stored marker font is left as it was. A missing colour is treated the
    // same way below.
    if (!Level.FontName.isEmpty()) {
        // qMax keeps the point size at least 1, even for a FontSize of 0 or less.
        QFont f(Level.FontName, qMax(1, Level.FontSize));
        f.setBold(Level.Bold);
        f.setItalic(Level.Italic);
        f.setUnderline(Level.Underline);
        f.setStrikeOut(Level.StrikeOut);
        Format.setProperty(RichTextProperty::ListMarkerFont, f.toString());
    }
    if (Level.FontColor.isValid()) Format.setProperty(RichTextProperty::ListMarkerColor, Level.FontColor);
    // The indents and the alignment are always written, so every list touched here carries all
    // four.
    Format.setProperty(RichTextProperty::ListLeftIndent, Level.LeftIndent);
    Format.setProperty(RichTextProperty::ListFirstIndent, Level.FirstIndent);
    Format.setProperty(RichTextProperty::ListMarkerIndent, Level.MarkerIndent);
    Format.setProperty(RichTextProperty::ListMarkerAlignment, Level.MarkerAlignment);
}

QTextListFormat::Style ListStyleOfKind(TEditCommand Kind)
{
    switch (Kind) {
    case TEditCommand::PARA_LIST_BULLETS: return QTextListFormat::ListDisc;
    case TEditCommand::PARA_LIST_NUMBERS: return QTextListFormat::ListDecimal;
    case TEditCommand::PARA_LIST_SMALLLETTERS: return QTextListFormat::ListLowerAlpha;
    case TEditCommand::PARA_LIST_CAPSLETTERS: return QTextListFormat::ListUpperAlpha;
    case TEditCommand::PARA_LIST_SMALLROMAN: return QTextListFormat::ListLowerRoman;
    case TEditCommand::PARA_LIST_CAPSROMAN: return QTextListFormat::ListUpperRoman;
    // PARA_LIST_NONE and every non-list command give the undefined style.
    default: return QTextListFormat::ListStyleUndefined;
    }
}

TEditCommand ListKindOf(const QTextList *List, TEditCommand Previous)
{
    if (!List) return TEditCommand::PARA_LIST_NONE;
    switch (List->format().style()) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare: return TEditCommand::PARA_LIST_BULLETS;
    case QTextListFormat::ListDecimal: return TEditCommand::PARA_LIST_NUMBERS;
    case QTextListFormat::ListLowerAlpha: return TEditCommand::PARA_LIST_SMALLLETTERS;
    case QTextListFormat::ListUpperAlpha: return TEditCommand::PARA_LIST_CAPSLETTERS;
    case QTextListFormat::ListLowerRoman: return TEditCommand::PARA_LIST_SMALLROMAN;
    case QTextListFormat::ListUpperRoman: return TEditCommand::PARA_LIST_CAPSROMAN;
    // Styles outside the six kinds, such as an undefined one, report Previous unchanged.
    default: return Previous;
    }
}

QTextListFormat NewListFormat(TEditCommand Kind, const QString &FontName, int FontSize)
{
    TListLevel l;
    l.Type = ListStyleOfKind(Kind);
    l.FormatString = Kind == TEditCommand::PARA_LIST_BULLETS ? Bullet : NumberFormat;
    l.FontName = FontName;
    l.FontSize = FontSize;
    QTextListFormat f;
    f.setIndent(1);
    SetListLevel(f, l);
    return f;
}

bool SameListStyle(const QTextListFormat &A, const QTextListFormat &B)
{
    // Properties are compared as QVariants, so a property missing from both formats counts as
    // equal.
    if (A.style() != B.style() || A.indent() != B.indent()) return false;
    for (int p : {int(RichTextProperty::ListMarkerFormat), int(RichTextProperty::ListMarkerFont),
                  int(RichTextProperty::ListLeftIndent), int(RichTextProperty::ListFirstIndent),
                  int(RichTextProperty::ListMarkerIndent), int(RichTextProperty::ListMarkerAlignment),
                  int(RichTextProperty::ListMarkerColor)})
        if (A.property(p) != B.property(p)) return false;
    return A.numberPrefix() == B.numberPrefix() && A.numberSuffix() == B.numberSuffix();
}

QTextList *CurrentList(const QTextCursor &Cursor) { return Cursor.block().textList(); }

void RemoveLists(QTextCursor Cursor)
{
    Cursor.beginEditBlock();
    for (const QTextBlock &b : selectedBlocks(Cursor)) {
        QTextList *list = b.textList();
        if (!list) continue;
        // QTextList::remove adds the list's indent to the paragraph's; it keeps its own.
        const int indent = b.blockFormat().indent();
        list->remove(b);
        QTextBlockFormat f = b.blockFormat();
        f.setIndent(indent);
        QTextCursor(b).setBlockFormat(f);
    }
    Cursor.endEditBlock();
}

void ApplyListKind(QTextCursor Cursor, TEditCommand Kind, const QString &FontName, int FontSize)
{
    if (Kind == TEditCommand::PARA_LIST_NONE) {
        RemoveLists(Cursor);
        return;
    }
    if (QTextList *current = CurrentList(Cursor)) {
        // Only this list changes: other lists that looked the same stay as they are.
        TListLevel l = ListLevelOf(current->format());
        // ListLevelOf already gives 1 for a missing start, so this catches only a stored 0.
        if (l.StartFrom == 0) l.StartFrom = 1;
        l.FormatString = Kind == TEditCommand::PARA_LIST_BULLETS ? Bullet : NumberFormat;
        l.Type = ListStyleOfKind(Kind);
        ChangeListLevel(current, l);
        return;
    }
    const QTextListFormat format = NewListFormat(Kind, FontName, FontSize);
    const QList<QTextBlock> blocks = selectedBlocks(Cursor);
    QTextList *target = nullptr;
    // Bullet lists never join a neighbour; each bullet command outside a list starts a new one.
    if (Kind != TEditCommand::PARA_LIST_BULLETS) {
        // A numbered list right above or below goes on instead of starting again.
        for (const QTextBlock &b : {blocks.constFirst().previous(), blocks.constLast().next()})
            if (b.isValid() && b.textList() && SameListStyle(b.textList()->format(), format)) {
                target = b.textList();
                break;
            }
    }
    Cursor.beginEditBlock();
    for (const QTextBlock &b : blocks) {
        // Paragraphs already in some list are left in it. The first free paragraph creates the
        // list when no neighbour was found, and the rest join it.
        if (b.textList()) continue;
        if (target)
            target->add(b);
        else
            target = QTextCursor(b).createList(format);
    }
    Cursor.endEditBlock();
}

void ChangeListLevel(QTextList *List, const TListLevel &Level)
{
    // The shift is measured against the old format before it is replaced. For example, a left
    // indent going from 20 to 40 moves each item's left margin 20 further in, never below 0.
    const int moved = Level.LeftIndent - ListLevelOf(List->format()).LeftIndent;
    QTextListFormat f = List->format();
    SetListLevel(f, Level);
    QTextCursor edit(List->document());
    edit.beginEditBlock();
    List->setFormat(f);
    if (moved != 0)
        for (int i = 0; i < List->count(); ++i) {
            const QTextBlock b = List->item(i);
            QTextBlockFormat bf = b.blockFormat();
            bf.setLeftMargin(qMax(0.0, bf.leftMargin() + moved));
            QTextCursor(b).setBlockFormat(bf);
        }
    edit.endEditBlock();
}

namespace {
// The level one indent step further; false when it cannot move.
bool steppedListLevel(TListLevel &L, bool Increase)
{
    int gap = L.LeftIndent - L.MarkerIndent;
    // The gap is the distance from marker to text. A gap of 0 or less, or one above MaxIndent,
    // falls back to 20, so marker and text never coincide.
    if (gap <= 0 || gap > MaxIndent) gap = DefaultListLeftIndent;
    // For example, a left indent of 40 with the marker at 20 (gap 20) stepped in gives 60 and 40.
    // A left indent of 20 stepped out is held at the gap, 20, so nothing moves.
    const int left = qBound(gap, L.LeftIndent + (Increase ? IndentStep : -IndentStep), MaxIndent);
    const int marker = left - gap;
    if (left == L.LeftIndent && marker == L.MarkerIndent) return false;
    L.LeftIndent = left;
    L.MarkerIndent = marker;
    return true;
}
} // namespace

bool ListIndentCanChange(const QTextList *List, bool Increase)
{
    // The step is tried on a copy, so the list is not touched.
    TListLevel l = ListLevelOf(List->format());
    return steppedListLevel(l, Increase);
}

bool ChangeListIndent(QTextList *List, bool Increase)
{
    TListLevel l = ListLevelOf(List->format());
    if (!steppedListLevel(l, Increase)) return false;
    ChangeListLevel(List, l);
    return true;
}

// ---- links ------------------------------------------------------------------------------------------

QTextCursor ExpandToLink(QTextCursor Cursor)
{
    const QTextDocument *doc = Cursor.document();
    int start = Cursor.selectionStart(), end = Cursor.selectionEnd();
    const bool caret = start == end;
    // For a caret, the character after it is tried first, then the one before, so a caret at
    // either edge of a link still finds it.
    QString h = hrefAt(doc, start);
    if (h.isEmpty() && caret) h = hrefAt(doc, start - 1);
    if (!h.isEmpty()) {
        while (start > 0 && hrefAt(doc, start - 1) == h) --start;
        // For a caret inside a link, end restarts from the link's start so the scan right covers
        // the whole link. Example: in "xLINKy" with the link at 1..4 and the caret at 3, start
        // moves to 1, end moves from 1 to 5, and the result selects 1..5.
        if (caret) end = start;
    }
    h = hrefAt(doc, end - 1);
    if (h.isEmpty() && caret) h = hrefAt(doc, end);
    if (!h.isEmpty())
        while (hrefAt(doc, end) == h) ++end;
    Cursor.setPosition(start);
    Cursor.setPosition(end, QTextCursor::KeepAnchor);
    return Cursor;
}

QString LinkTarget(const QTextCursor &Cursor)
{
    const int start = Cursor.selectionStart();
    // A caret tests only the character right after it.
    const int end = qMax(Cursor.selectionEnd(), start + 1);
    for (int p = start; p < end; ++p)
        if (const QString h = hrefAt(Cursor.document(), p); !h.isEmpty()) return h;
    return QString();
}

namespace {
QTextCharFormat linkFormat(QTextCharFormat F, const QString &Target)
{
    // The old colour is saved only for text that is not yet a link, so linking a link again keeps
    // the first colour. An invalid QColor records that there was no explicit foreground.
    if (!F.isAnchor() && !F.isImageFormat())
        F.setProperty(RichTextProperty::LinkPreviousColor,
                      F.hasProperty(QTextFormat::ForegroundBrush) ? F.foreground().color() : QColor());
    // Pictures become anchors without any change to how they look.
    if (!F.isImageFormat()) {
        F.setForeground(LinkColor);
        F.setFontUnderline(true);
    }
    F.setAnchor(true);
    F.setAnchorHref(Target);
    return F;
}

} // namespace

QTextCharFormat WithoutLink(const QTextCharFormat &Format)
{
    QTextCharFormat F = Format;
    if (!F.isAnchor()) return F;
    F.setAnchor(false);
    F.clearProperty(QTextFormat::AnchorHref);
    if (!F.isImageFormat()) {
        F.setFontUnderline(false);
        // No saved colour gives black. A saved invalid colour clears the foreground back to the
        // default.
        if (!F.hasProperty(RichTextProperty::LinkPreviousColor))
            F.setForeground(QColor(Qt::black));
        else if (const QColor c = F.colorProperty(RichTextProperty::LinkPreviousColor); c.isValid())
            F.setForeground(c);
        else
            F.clearForeground();
    }
    F.clearProperty(RichTextProperty::LinkPreviousColor);
    return F;
}

bool CaretAtLinkEnd(const QTextCursor &Cursor)
{
    if (Cursor.hasSelection()) return false;
    const QString before = hrefAt(Cursor.document(), Cursor.position() - 1);
    // Example: with a link at 1..4, a caret at 5 sees a link before it and none after it, so the
    // result is true.
    return !before.isEmpty() && hrefAt(Cursor.document(), Cursor.position()) != before;
}

void SetLinkTarget(QTextCursor Cursor, const QString &Target)
{
    if (!Cursor.hasSelection()) return;
    QTextDocument *doc = Cursor.document();
    const int start = Cursor.selectionStart(), end = Cursor.selectionEnd();
    // The runs of one format inside the selection, gathered before any changes.
    struct Piece
    {
        int From, To;
        QTextCharFormat Format;
    };
    QList<Piece> pieces;
    // Each run is changed separately with its own format, so every run keeps its font and saves
    // its own former colour. The runs are gathered first so that the fragment walk does not pass
    // over formats the edits change.
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Fragments are clipped to the selection; ones outside it give an empty range and are
            // skipped.
            const int from = qMax(start, f.position()), to = qMin(end, f.position() + f.length());
            if (from < to) pieces.append({from, to, f.charFormat()});
        }
    Cursor.beginEditBlock();
    for (const Piece &p : std::as_const(pieces)) {
        QTextCursor c(doc);
        c.setPosition(p.From);
        c.setPosition(p.To, QTextCursor::KeepAnchor);
        c.setCharFormat(Target.isEmpty() ? WithoutLink(p.Format) : linkFormat(p.Format, Target));
    }
    Cursor.endEditBlock();
}

void InsertLinkText(QTextCursor Cursor, const QString &Url)
{
    // The new text starts from the cursor's current format, so it keeps the surrounding font.
    Cursor.insertText(Url, linkFormat(Cursor.charFormat(), Url));
}

// ---- pictures -------------------------------------------------------------------------------------

QSize InsertedPictureSize(const QSize &Picture, int EditorWidth)
{
    // Pictures are scaled down only, never up, and a width of 0 or less is never divided by. For
    // example, 800x600 in a 400 px editor gives 400x300.
    if (EditorWidth <= 0 || EditorWidth >= Picture.width() || Picture.width() <= 0) return Picture;
    return {EditorWidth, int(qRound(double(Picture.height()) * EditorWidth / Picture.width()))};
}

bool InsertPicture(QTextCursor Cursor, const QImage &Image, int EditorWidth)
{
    if (Image.isNull() || Image.width() <= 0 || Image.height() <= 0) return false;
    QTextDocument *doc = Cursor.document();
    // The image is registered under a name not yet in use before the image format refers to it.
    const QString name = RichTextPictures::UnusedName(doc);
    doc->addResource(QTextDocument::ImageResource, QUrl(name), Image);
    const QSize size = InsertedPictureSize(Image.size(), EditorWidth);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(size.width());
    f.setHeight(size.height());
    // The value 4 falls to the default of PictureAlignmentOf, vertical centre, which matches
    // AlignMiddle on the next line.
    f.setProperty(RichTextProperty::PictureVAlign, 4);
    f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    Cursor.insertImage(f);
    return true;
}

QTextImageFormat SelectedPicture(const QTextCursor &Cursor)
{
    // Only a selection of exactly one character can be a picture.
    if (Cursor.selectionEnd() - Cursor.selectionStart() != 1) return {};
    const QTextCharFormat f = formatAt(Cursor.document(), Cursor.selectionStart());
    return f.isImageFormat() ? f.toImageFormat() : QTextImageFormat();
}

Qt::Alignment PictureAlignmentOf(int VAlign)
{
    switch (VAlign) {
    case 0: return Qt::AlignBaseline;
    case 2: return Qt::AlignTop;
    case 3: return Qt::AlignBottom;
    // 1, 4 and any other value give centre.
    default: return Qt::AlignVCenter;
    }
}

void SetPictureVAlign(QTextCursor Cursor, int VAlign)
{
    QTextImageFormat f = SelectedPicture(Cursor);
    if (!f.isValid()) return;
    f.setProperty(RichTextProperty::PictureVAlign, VAlign);
    const Qt::Alignment a = PictureAlignmentOf(VAlign);
    f.setVerticalAlignment(a == Qt::AlignBaseline ? QTextCharFormat::AlignBaseline
                           : a == Qt::AlignTop    ? QTextCharFormat::AlignTop
                           : a == Qt::AlignBottom ? QTextCharFormat::AlignBottom
                                                  : QTextCharFormat::AlignMiddle);
    Cursor.setCharFormat(f);
}

// ---- tab positions ------------------------------------------------------------------------------------

QString TabsToString(const QList<QTextOption::Tab> &Tabs)
{
    QStringList items;
    // Only rounded positions are written; tab kinds and delimiters are dropped.
    for (const QTextOption::Tab &t : Tabs) items.append(QString::number(qRound(t.position)));
    return items.join(QLatin1Char(','));
}

void StringToTabs(const QString &Text, QList<QTextOption::Tab> &Tabs)
{
    // Comma text: items end at commas and blanks; double quotes group an item.
    QStringList items;
    QString item;
    bool quoted = false, pending = false;
    for (const QChar c : Text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            pending = true;
        } else if (!quoted && (c == QLatin1Char(',') || c.isSpace())) {
            // A comma always ends an item, even an empty one. A blank ends only a started or
            // quoted item, so runs of blanks add nothing.
            if (pending || !item.isEmpty() || c == QLatin1Char(',')) items.append(item);
            item.clear();
            pending = false;
        } else {
            item.append(c);
        }
    }
    if (pending || !item.isEmpty()) items.append(item);
    QList<int> positions;
    for (const QString &i : std::as_const(items)) {
        bool ok = false;
        const int v = i.toInt(&ok);
        // Items that are empty, do not read as numbers, are negative or start with "+" are
        // dropped. For example, `10, 20 "30",,x` gives 10, 20 and 30.
        if (ok && v >= 0 && !i.startsWith(QLatin1Char('+'))) positions.append(v);
    }
    while (Tabs.size() > positions.size()) Tabs.removeLast();
    for (int i = 0; i < positions.size(); ++i) {
        if (i < Tabs.size())
            Tabs[i].position = positions.at(i);
        else
            Tabs.append(QTextOption::Tab(positions.at(i), QTextOption::LeftTab));
    }
}

// ---- link protocols -----------------------------------------------------------------------------------

QStringList UrlProtocols()
{
    return {QStringLiteral("https://"), QStringLiteral("http://"), QStringLiteral("mailto:"), QStringLiteral("ftp://"),
            QStringLiteral("file://")};
}

QString ChangeUrlProtocol(const QString &Url, const QString &Protocol)
{
    QString s = Url;
    bool known = false;
    for (const QString &p : UrlProtocols())
        if (s.startsWith(p)) {
            s.remove(0, p.size());
            known = true;
        }
    if (!known) {
        // Only a scheme at the very start: letters, then letters, digits, "+", "-", ".".
        const qsizetype at = s.indexOf(QLatin1String("://"));
        bool scheme = at > 0 && s.at(0).isLetter() && s.at(0).unicode() < 128;
        for (qsizetype i = 1; scheme && i < at; ++i) {
            const QChar c = s.at(i);
            scheme = c.unicode() < 128 &&
                     (c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.'));
        }
        if (scheme) s.remove(0, at + 3);
    }
    return Protocol + s;
}

QString PlainTextPiece(const QTextDocument *Document, int Start, int Length)
{
    // End is clamped before the final separator, so that separator is never returned. Start is
    // clamped at 0 only after the end is computed, so a negative Start also shortens the range.
    const int end = qMin(Start + Length, Document->characterCount() - 1);
    Start = qMax(Start, 0);
    QString piece;
    if (Start >= end) return piece;
    piece.reserve(end - Start);
    // Paragraphs lie end to end, each followed by its break (which ends a table cell or
    // a frame as well).
    for (QTextBlock b = Document->findBlock(Start); b.isValid() && b.position() < end; b = b.next()) {
        const QString text = b.text();
        const int from = qMax(Start - b.position(), 0);
        // When to goes past the text, the range includes the block's break, which becomes a
        // newline.
        const int to = qMin(end - b.position(), int(text.size()) + 1);
        if (from < text.size()) piece += QStringView(text).mid(from, qMin(to, int(text.size())) - from);
        if (to > text.size()) piece += QLatin1Char('\n');
    }
    // Line separators and no-break spaces are converted so the piece matches toPlainText character
    // for character.
    for (QChar &c : piece)
        if (c == QChar::LineSeparator)
            c = QLatin1Char('\n');
        else if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
    return piece;
}
} // namespace RichTextEditing
