/*
 * Splits a multipart/form-data request body into named parts, in body order. MultipartBoundary
 * reads and validates the boundary parameter of the Content-Type. ParseMultipartFormData walks the
 * body from delimiter to delimiter, cutting each part into a header block and data. readPart takes
 * the part's name, file name and content type from those headers. headerParameters is the
 * quote-aware splitter that both header readers use, and every malformation throws
 * EMultipartError.
 */
#include "MultipartFormData.h"

namespace {
// The largest number of bytes allowed between a part's boundary line and the blank line that ends
// its headers.
constexpr qsizetype kMaxHeaderBlock = 8192;

bool isBoundaryChar(char c)
{
    // RFC 2046 bchars.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           QByteArrayView("'()+_,-./:=? ").contains(c);
}

// Splits "type; a=b; c=\"d;e\"" at semicolons outside quotes and returns the
// parameters by lower-case name, quotes and their backslash escapes removed.
QList<QPair<QByteArray, QByteArray>> headerParameters(const QByteArray &value, QByteArray &first)
{
    QList<QByteArray> pieces;
    QByteArray current;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Inside quotes, a backslash and the next character are kept as a pair. An escaped quote
        // therefore does not end the quoting: a="x\";y" stays one piece.
        if (quoted && c == '\\' && i + 1 < value.size()) {
            current += c;
            current += value[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            pieces << current;
            current.clear();
        } else {
            current += c;
        }
    }
    pieces << current;
    // pieces always holds at least one entry, so takeFirst is valid even for an empty value. The
    // first piece is the media type or disposition kind, lower-cased.
    first = pieces.takeFirst().trimmed().toLower();
    QList<QPair<QByteArray, QByteArray>> params;
    for (const QByteArray &piece : pieces) {
        const qsizetype eq = piece.indexOf('=');
        if (eq < 0) continue;
        QByteArray v = piece.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) {
            QByteArray unquoted;
            for (qsizetype i = 1; i + 1 < v.size(); ++i) {
                // A backslash takes the character after it literally, so "a\"b" becomes a"b. A
                // backslash just before the closing quote is kept as a plain backslash.
                if (v[i] == '\\' && i + 2 < v.size()) ++i;
                unquoted += v[i];
            }
            v = unquoted;
        }
        // Names are lower-cased and values keep their case. Repeated names all stay in order, and
        // findParameter returns the first one.
        params.append({piece.left(eq).trimmed().toLower(), v});
    }
    return params;
}

const QByteArray *findParameter(const QList<QPair<QByteArray, QByteArray>> &params, const char *name)
{
    for (const auto &p : params)
        if (p.first == name) return &p.second;
    return nullptr;
}

TFormPart readPart(const QByteArray &headerBlock, QByteArray data)
{
    TFormPart part;
    bool named = false;
    for (const QByteArray &line : headerBlock.split('\n')) {
        // Lines split on LF with any trailing CR dropped, so both CRLF and bare LF header lines
        // are accepted.
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.isEmpty()) continue;
        const qsizetype colon = l.indexOf(':');
        if (colon <= 0) throw EMultipartError(QStringLiteral("A part of the form has a malformed header."));
        const QByteArray name = l.left(colon).trimmed().toLower();
        const QByteArray value = l.mid(colon + 1).trimmed();
        if (name == "content-type") {
            part.ContentType = value;
        } else if (name == "content-disposition") {
            QByteArray kind;
            const auto params = headerParameters(value, kind);
            const QByteArray *n = findParameter(params, "name");
            // A disposition other than form-data, or one without a name, is ignored. A later
            // qualifying content-disposition header replaces an earlier one's name.
            if (kind != "form-data" || !n) continue;
            named = true;
            part.Name = QString::fromUtf8(*n);
            // Any filename parameter, even an empty one, marks the part as a file.
            if (const QByteArray *f = findParameter(params, "filename")) {
                part.IsFile = true;
                part.FileName = QString::fromUtf8(*f);
            }
        }
    }
    if (!named) throw EMultipartError(QStringLiteral("A part of the form has no form-data name."));
    part.Data = std::move(data);
    return part;
}
} // namespace

QByteArray MultipartBoundary(const QByteArray &ContentType)
{
    QByteArray kind;
    const auto params = headerParameters(ContentType, kind);
    const QByteArray *boundary = findParameter(params, "boundary");
    // The boundary must be 1 to 70 characters and must not end in a space. An empty result tells
    // the caller the boundary is unusable.
    if (kind != "multipart/form-data" || !boundary || boundary->isEmpty() || boundary->size() > 70 ||
        boundary->endsWith(' '))
        return QByteArray();
    for (char c : *boundary)
        if (!isBoundaryChar(c)) return QByteArray();
    return *boundary;
}

QList<TFormPart> ParseMultipartFormData(const QByteArray &ContentType, const QByteArray &Body, int MaxParts)
{
    const QByteArray boundary = MultipartBoundary(ContentType);
    if (boundary.isEmpty()) throw EMultipartError(QStringLiteral("The request is not multipart form data."));
    const QByteArray delimiter = "--" + boundary;
    const QByteArray nextDelimiter = "\r\n" + delimiter;

    // The first delimiter opens the body or follows a preamble line.
    qsizetype pos = Body.startsWith(delimiter) ? 0 : Body.indexOf(nextDelimiter);
    if (pos < 0) throw EMultipartError(QStringLiteral("The form data holds no part."));
    // indexOf found the CRLF in front of the delimiter, so skipping 2 bytes leaves pos at "--".
    if (pos > 0) pos += 2;
    QList<TFormPart> parts;
    for (;;) {
        pos += delimiter.size();
        // Text after the closing delimiter (an epilogue) is ignored.
        if (Body.mid(pos, 2) == "--") return parts; // the closing delimiter
        while (pos < Body.size() && (Body[pos] == ' ' || Body[pos] == '\t')) ++pos;
        if (Body.mid(pos, 2) != "\r\n")
            throw EMultipartError(QStringLiteral("A boundary of the form data is malformed."));
        pos += 2;
        // Checked before each part is read, so the list never exceeds MaxParts.
        if (parts.size() >= MaxParts)
            throw EMultipartError(QStringLiteral("The form data has more than %1 parts.").arg(MaxParts));
        // A part without headers starts with its blank line at once.
        const qsizetype headerEnd = Body.mid(pos, 2) == "\r\n" ? pos : Body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0 || headerEnd - pos > kMaxHeaderBlock)
            throw EMultipartError(QStringLiteral("A part of the form has no end to its headers."));
        // Headers end with "\r\n\r\n", so data starts 4 bytes on. A part without headers starts
        // with its lone "\r\n" at pos, so data starts 2 bytes on.
        const qsizetype dataStart = headerEnd + (headerEnd == pos ? 2 : 4);
        // The CRLF before the next delimiter belongs to that delimiter, not to the data.
        const qsizetype dataEnd = Body.indexOf(nextDelimiter, dataStart);
        if (dataEnd < 0) throw EMultipartError(QStringLiteral("The form data ends without its closing boundary."));
        parts << readPart(Body.mid(pos, headerEnd - pos), Body.mid(dataStart, dataEnd - dataStart));
        // Skipping the CRLF leaves pos at "--", which the loop's delimiter.size() step then
        // passes.
        pos = dataEnd + 2;
    }
}
