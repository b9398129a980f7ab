#pragma once
// A symmetric cipher for byte strings with a self-describing text result:
// Base64(ciphertext) Sep Base64(IV) Sep plain-length. AES in CBC mode; the key is the
// Base64 text of the raw key (32 bytes select AES-256).
//
// Whoever holds the program that decrypts also holds its key: this keeps casual
// readers out of published files, nothing more.

#include "rtl/SysUtils.h"

#include <QByteArray>

VELTORA_DECLARE_EXCEPTION(ECipherError, Exception)

// IV empty: a fresh 16-byte vector from the cryptographic random source. A given IV
// shorter than 16 bytes is filled up with bytes of value 255.
QByteArray EncString(const QByteArray &Data, const QByteArray &Base64Key, const QByteArray &Sep,
                     const QByteArray &IV = QByteArray());
// The inverse; empty Data gives an empty result. ECipherError for a text that is not
// three fields, bad Base64, a ciphertext that is not whole blocks, or a length that
// is negative or longer than the decrypted data.
QByteArray DecString(const QByteArray &Data, const QByteArray &Base64Key, const QByteArray &Sep);
