#pragma once

#include <QByteArray>
#include <QString>

namespace tarvex {

// The built-in text key of the configuration cipher (one double-byte character).
// A build may replace it with the compile definition TARVEX_CONFIG_KEY (a UTF-8 string literal).
QString configurationKey();

// Folds a text key (as GBK bytes) into an 8-byte DES key: byte i (1-based) is added to k[i mod 8].
QByteArray foldKey(const QString& key);

// One DES block (FIPS 46-3) under an 8-byte key, parity bits ignored.
// Both arguments must be 8 bytes long; otherwise the result is empty.
QByteArray desEncryptBlock(const QByteArray& key8, const QByteArray& block8);
QByteArray desDecryptBlock(const QByteArray& key8, const QByteArray& block8);

// DES-ECB over the GBK bytes of the text, zero-padded; uppercase hexadecimal result.
QString EncipherText(const QString& plain, const QString& key);
// The inverse of EncipherText, cut at the first zero byte; empty for empty or malformed input.
QString DecipherText(const QString& hex, const QString& key);

// Three decimal digits per GBK byte (byte + key byte), the whole string reversed.
QString EncodePassword(const QString& password, const QString& key);
// The inverse of EncodePassword; leftover digits are ignored, a non-numeric group gives empty.
QString DecodePassword(const QString& digits, const QString& key);

} // namespace tarvex
