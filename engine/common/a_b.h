#pragma once
// A symmetric cipher for byte strings with a self-describing text result:
// Base64(ciphertext) Sep Base64(IV) Sep plain-length. AES in CBC mode; the key is the
// Base64 text of the raw key (32 bytes select AES-256).
//
// Whoever holds the program that decrypts also holds its key: this keeps casual
// readers out of published files, nothing more.

#include "rtl/SysUtils.h"

#include <QByteArray>
#include <functional>

VELTORA_DECLARE_EXCEPTION(ECipherError, Exception)

// IV empty: a fresh 16-byte vector from the cryptographic random source. A given IV
// shorter than 16 bytes is filled up with bytes of value 255.
QByteArray EncString(const QByteArray &Data, const QByteArray &Base64Key, const QByteArray &Sep,
                     const QByteArray &IV = QByteArray());
// The inverse; empty Data gives an empty result. ECipherError for a text that is not
// three fields, bad Base64, a ciphertext that is not whole blocks, or a length that
// is negative or longer than the decrypted data.
QByteArray DecString(const QByteArray &Data, const QByteArray &Base64Key, const QByteArray &Sep);

// Receives plain bytes in order; answers whether it wants more.
using TPlainPieceSink = std::function<bool(const char *Data, qsizetype Size)>;
// DecString without the whole plain text in memory: the plain bytes (the length
// field's count of them) go to Sink piece by piece as they are decrypted. Raises what
// DecString raises, for the whole text even after Sink has stopped taking bytes.
// PlainSize, when given, holds the plain text's size before the first piece.
void DecStringPieces(const QByteArray &Data, const QByteArray &Base64Key, const QByteArray &Sep,
                     const TPlainPieceSink &Sink, qint64 *PlainSize = nullptr);
