#pragma once
// Reading a multipart/form-data request body (RFC 7578). The body comes from
// whoever can reach the service, so the reader is strict and bounded: a limited
// number of parts, short header blocks, and a clear error for anything malformed.

#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QList>
#include <QString>

VELTORA_DECLARE_EXCEPTION(EMultipartError, Exception)

struct TFormPart
{
    QString Name;
    QString FileName;
    bool IsFile = false; // the part named a file name (possibly empty)
    QByteArray ContentType;
    QByteArray Data;
};

// The boundary of a "multipart/form-data; boundary=..." content type (quoted or
// not); empty for any other content type or a boundary that breaks the rules.
QByteArray MultipartBoundary(const QByteArray &ContentType);

// The parts in the order they arrived. EMultipartError for another content type, a
// missing closing boundary, a part without a form-data name, a header block longer
// than 8 KiB, or more than MaxParts parts.
QList<TFormPart> ParseMultipartFormData(const QByteArray &ContentType, const QByteArray &Body, int MaxParts = 32);
