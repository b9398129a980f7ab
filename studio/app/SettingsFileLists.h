#pragma once
// The recent and favourite file lists of the settings file. Each is written as a
// collection: the list's element holds the items "o_0", "o_1", ..., each a "Properties"
// element with one "FileName". A list may hold 100,000 entries, so reading builds no
// element, string or memory per entry: the entries are taken out of the file's text as
// it is read, in pieces, and checked; a packed block keeps the names a list shows, the
// file is held open to read the others again when they are asked for, and only the
// rest of the text, a few hundred elements, goes to the XML parser.

#include "app/_VeltoraSettings.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <vector>

class QIODevice;
class TVeltoraXMLTree;

namespace Veltora::Studio {

struct TTakenFileList
{
    QByteArray Name; // the list's element
    // The entries, when the file has the list (else its element is absent or empty).
    std::shared_ptr<TPackedFileNames> Packed;
};

struct TFileListsText
{
    // The text with the entries of every list cut out, its element left empty.
    QByteArray Rest;
    std::vector<TTakenFileList> Lists;
};

// Reads Device (at most Limit bytes) and takes the entries of the lists named Names
// (elements in the document element's first "Properties" element; the first of each
// name, as the serializer reads them) out of its text. False when the text is not the
// way the studio writes it: a list of another shape (items out of order, other
// elements, character references, CDATA, control characters, an entry beyond 32 KB),
// a document type, an encoding other than UTF-8, a text beyond Limit. The whole text
// must then go to the XML parser. Only the lists are checked here: whether the rest is
// well formed is the parser's word. A file (a QFileDevice) stays open while names
// beyond the first TRecentlyUsedFiles::MaxEntries of a list wait in it; from another
// device every name is kept at once.
bool takeFileLists(QIODevice &Device, qint64 Limit, const QList<QByteArray> &Names, TFileListsText &Out);

// The entries of the list element Element of a read tree, as the serializer reads a
// collection: items "o_0", "o_1", ... up to the first missing; an item without a
// FileName keeps the name Current has at its place.
TRecentlyUsedFiles::TEntries readFileList(const TVeltoraXMLTree &Tree, int Element,
                                          const TRecentlyUsedFiles::TState &Current);

// Appends the entries of List as items to the list element Element of a tree being written.
void writeFileList(TVeltoraXMLTree &Tree, int Element, const TRecentlyUsedFiles::TState &List);

} // namespace Veltora::Studio
