#pragma once
// The rich-text editor's commands as operations on a QTextDocument, apart from the
// form: paragraph changes, lists and their levels, links, pictures, tab positions,
// list marker formats and link protocols. Each command that changes paragraphs is
// one edit block, so that one undo takes it back.

#include "richtext/RichTextLayout.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextListFormat>
#include <QTextOption>

#include <functional>

class QTextDocument;
class QTextList;

// The codes of the editor's commands; the list kinds are the last seven.
enum class TEditCommand
{
    CMD_NONE,
    TEXT_BOLD,
    TEXT_ITALIC,
    TEXT_UNDERLINE,
    TEXT_APPLYFONTNAME,
    TEXT_APPLYFONTSIZE,
    TEXT_COLOR,
    TEXT_BACKCOLOR,
    TEXT_STRIKEOUT,
    TEXT_SUBSCRIPT,
    TEXT_SUPERSCRIPT,
    TEXT_NORMALSCRIPT,
    TEXT_VSHIFT,
    PARA_ALIGNMENT,
    PARA_INDENTINC,
    PARA_INDENTDEC,
    PARA_COLOR,
    PARA_FIRSTLINE,
    PARA_INDENTRIGHT,
    PARA_SPACEBEFORE,
    PARA_SPACEAFTER,
    PARA_LINESPACING,
    PARA_TABS,
    CONVERT_TO_HYPERTEXT,
    CONVERT_TO_NONHYPERTEXT,
    PARA_LIST_NONE,
    PARA_LIST_BULLETS,
    PARA_LIST_NUMBERS,
    PARA_LIST_SMALLLETTERS,
    PARA_LIST_CAPSLETTERS,
    PARA_LIST_SMALLROMAN,
    PARA_LIST_CAPSROMAN
};

namespace RichTextEditing {
constexpr int IndentStep = 20;
constexpr int MaxIndent = 200;
constexpr int DefaultListLeftIndent = 20;

// ---- paragraphs ------------------------------------------------------------------------

// Changes the format of every paragraph the cursor's selection touches (the caret's
// paragraph without one), as one edit block.
void ChangeParagraphs(QTextCursor Cursor, const std::function<void(QTextBlockFormat &)> &Change);
// The left indent one step further in or out, kept within 0..200.
int SteppedIndent(int Indent, bool Increase);

// ---- list marker formats ----------------------------------------------------------------

// Marker formats and item numbers are the shared layout's, which draws them.
using RichTextLayout::ListNumberText;
using RichTextLayout::MarkerText;
using RichTextLayout::SplitMarkerFormat;
using RichTextLayout::TMarkerParts;

// ---- lists -------------------------------------------------------------------------------

// One list level as the list style dialog edits it.
struct TListLevel
{
    QTextListFormat::Style Type = QTextListFormat::ListDisc;
    QString FormatString;
    int StartFrom = 1;
    QString FontName;
    int FontSize = 12;
    QColor FontColor;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    int LeftIndent = DefaultListLeftIndent, FirstIndent = 0, MarkerIndent = 0;
    int MarkerAlignment = 0; // 0 left, 1 right, 2 centre
};
TListLevel ListLevelOf(const QTextListFormat &Format);
// Writes Level into Format: Qt's style, prefix and suffix, and our properties.
void SetListLevel(QTextListFormat &Format, const TListLevel &Level);

// The list style of a kind (none for PARA_LIST_NONE).
QTextListFormat::Style ListStyleOfKind(TEditCommand Kind);
// The kind a list shows; a style outside the six kinds keeps Previous.
TEditCommand ListKindOf(const QTextList *List, TEditCommand Previous);
// A new one-level list of Kind with the marker font of the font box.
QTextListFormat NewListFormat(TEditCommand Kind, const QString &FontName, int FontSize);
// Whether two lists look alike (style, marker, font, indents), so that one continues the other.
bool SameListStyle(const QTextListFormat &A, const QTextListFormat &B);
// The list of the caret's paragraph, or null.
QTextList *CurrentList(const QTextCursor &Cursor);
// Takes the selected paragraphs out of their lists.
void RemoveLists(QTextCursor Cursor);
// Starts Kind on the selected paragraphs. Outside a list, a numbered kind continues
// an equal list right above or below the selection, else a new list starts. Inside
// a list, that list alone changes its kind, starting from 1.
void ApplyListKind(QTextCursor Cursor, TEditCommand Kind, const QString &FontName, int FontSize);
// Gives List a new level format; a changed left indent moves its paragraphs as well.
void ChangeListLevel(QTextList *List, const TListLevel &Level);
// Whether ChangeListIndent would move anything.
bool ListIndentCanChange(const QTextList *List, bool Increase);
// Marker and text one step further in or out, keeping the gap between them (the
// list's own gap, never both at 0); false when nothing could move.
bool ChangeListIndent(QTextList *List, bool Increase);

// ---- links -------------------------------------------------------------------------------

// The selection (the caret without one) grown over the links at its two ends.
QTextCursor ExpandToLink(QTextCursor Cursor);
// The first link target inside the selection; empty for none.
QString LinkTarget(const QTextCursor &Cursor);
// Makes the selection a link to Target (blue, underlined), or, with an empty
// Target, plain text again with the colour it had before the link (black when
// that is not known). One edit block.
void SetLinkTarget(QTextCursor Cursor, const QString &Target);
// F without its link: no target, not underlined, its colour from before the link.
QTextCharFormat WithoutLink(const QTextCharFormat &F);
// Whether the caret (no selection) stands right behind the last character of a link.
bool CaretAtLinkEnd(const QTextCursor &Cursor);
// Inserts Url as its own text, a link to itself, at the cursor.
void InsertLinkText(QTextCursor Cursor, const QString &Url);

// ---- pictures ----------------------------------------------------------------------------

// The size a picture is inserted at: its own, or scaled down to EditorWidth keeping
// its aspect ratio. An editor width of 0 or less (not laid out yet) keeps its own.
QSize InsertedPictureSize(const QSize &Picture, int EditorWidth);
// Inserts Image at the cursor at that size, vertically centred; false (nothing
// inserted) for an empty picture.
bool InsertPicture(QTextCursor Cursor, const QImage &Image, int EditorWidth);
// The picture selected alone (a selection of one picture character), or a null format.
QTextImageFormat SelectedPicture(const QTextCursor &Cursor);
// Vertical alignments as the editor offers them, and Qt's nearest.
Qt::Alignment PictureAlignmentOf(int VAlign);
void SetPictureVAlign(QTextCursor Cursor, int VAlign);

// ---- tab positions -------------------------------------------------------------------------

// The positions as "10,20,40"; no tabs give "".
QString TabsToString(const QList<QTextOption::Tab> &Tabs);
// The items of Text (ending at commas and blanks, quotes grouping) that read as
// integers of 0 or more become the positions; existing tabs keep their kind and
// delimiter, surplus tabs go.
void StringToTabs(const QString &Text, QList<QTextOption::Tab> &Tabs);

// ---- link protocols ------------------------------------------------------------------------

// The protocols the link dialog offers.
QStringList UrlProtocols();
// Url with its scheme replaced by Protocol: the offered protocols at its start are
// removed (one after another), else a scheme ("letters://") at its start; any
// "://" further on is part of the address and stays.
QString ChangeUrlProtocol(const QString &Url, const QString &Protocol);

// ---- search --------------------------------------------------------------------------------

// Length characters of Document's text from Start as toPlainText has them (paragraph,
// line, table cell and frame breaks as "\n", no-break spaces as blanks), read from the
// paragraphs they lie in, so that a search reads only as far as it goes.
QString PlainTextPiece(const QTextDocument *Document, int Start, int Length);
} // namespace RichTextEditing
