/*
 * Turns text into an enciphered form and back by two separate schemes, both working on GBK bytes.
 * The first is DES: a text key is folded to eight bytes, keySchedule derives sixteen subkeys from
 * them, and cryptBlock runs each 64-bit block through those, with hexadecimal as the stored form.
 * The second, EncodePassword and DecodePassword, adds key bytes to text bytes and writes decimal
 * digits, without DES. No state is kept between calls, so the caller must pass the same key for
 * both directions.
 */
#include "foundation/base/Cipher.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace tarvex {

// One key serves writing and reading, so changing it leaves passwords already stored in a
// configuration file unreadable.
QString configurationKey()
{
#ifdef TARVEX_CONFIG_KEY
    return QString::fromUtf8(TARVEX_CONFIG_KEY);
#else
    return u"\u946B"_qs; // GBK F6 CE
#endif
}

namespace {

// DES tables of FIPS 46-3. Entries are 1-based input bit numbers, bit 1 being the most significant.

constexpr quint8 kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, //
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8, //
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3, //
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7,
};

// The inverse of kInitialPermutation: that table moves bit 58 to place 1, and entry 58 here is 1,
// which moves it back.
constexpr quint8 kFinalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31, //
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29, //
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27, //
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25,
};

// Widens 32 bits to 48 by giving each group of four its two neighbours: the first group, bits 1 to
// 4, becomes 32 1 2 3 4 5, wrapping round at the ends.
constexpr quint8 kExpansion[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  //
    8,  9,  10, 11, 12, 13, 12, 13, 14, 15, 16, 17, //
    16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, //
    24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1,
};

constexpr quint8 kRoundPermutation[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10, //
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
};

// Bits 8, 16, 24 and so on to 64 do not appear, so the lowest bit of each key byte has no effect
// on the result.
constexpr quint8 kPermutedChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, //
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36, //
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22, //
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4,
};

constexpr quint8 kPermutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, //
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,  //
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, //
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};

// The shifts add up to 28, so after sixteen rounds both key halves are back where they began.
constexpr quint8 kKeyShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Eight S-boxes, each 4 rows of 16 columns.
constexpr quint8 kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7, //
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8, //
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0, //
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10, //
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,  //
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15, //
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8, //
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1, //
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7, //
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15, //
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,  //
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,  //
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,  //
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,  //
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14, //
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11, //
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,  //
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,  //
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1, //
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6, //
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2, //
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7, //
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2, //
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8, //
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11},
};

using Subkeys = std::array<quint64, 16>;

enum class Direction { Encipher, Decipher };

// Output bit i (most significant first) is input bit table[i] of an inBits-wide value.
template <size_t N> quint64 permute(quint64 in, int inBits, const quint8 (&table)[N])
{
    // For a 64-bit input and the entry 58, the shift is 64 - 58 = 6, which brings that bit to the
    // bottom. Each step pushes earlier bits up, so the first entry ends as the highest of the N
    // output bits.
    quint64 out = 0;
    for (quint8 bit : table)
        out = (out << 1) | ((in >> (inBits - bit)) & 1);
    return out;
}

quint32 rotateLeft28(quint32 half, int count)
{
    // The half occupies the low 28 bits of a 32-bit word, so the mask must drop what the left
    // shift pushes above them: 0x8000001 rotated by 1 gives 0x0000003.
    return ((half << count) | (half >> (28 - count))) & 0x0FFFFFFF;
}

// Deciphering uses the same rounds with the sixteen subkeys in reverse order.
Subkeys keySchedule(quint64 key, Direction direction)
{
    const quint64 cd = permute(key, 64, kPermutedChoice1);
    quint32 c = quint32(cd >> 28) & 0x0FFFFFFF;
    quint32 d = quint32(cd) & 0x0FFFFFFF;
    Subkeys subkeys{};
    for (int round = 0; round < 16; ++round) {
        // The rotations accumulate: each round turns the halves left by the round before, not the
        // original ones, so the rounds cannot be computed out of order.
        c = rotateLeft28(c, kKeyShifts[round]);
        d = rotateLeft28(d, kKeyShifts[round]);
        subkeys[round] = permute((quint64(c) << 28) | d, 56, kPermutedChoice2);
    }
    if (direction == Direction::Decipher)
        std::reverse(subkeys.begin(), subkeys.end());
    return subkeys;
}

quint32 feistel(quint32 r, quint64 subkey)
{
    // The half is widened to 48 bits to match the subkey; the S-boxes then bring the mixed value
    // back to 32.
    const quint64 x = permute(r, 32, kExpansion) ^ subkey;
    quint64 s = 0;
    for (int box = 0; box < 8; ++box) {
        // Box 0 takes the top six bits (shift 42) and box 7 the lowest six (shift 0).
        const int six = int(x >> (42 - 6 * box)) & 0x3F;
        // The outer two bits choose the row and the inner four the column. For 101100 the row is
        // binary 10 = 2 and the column 0110 = 6, so the entry is 2 * 16 + 6 = 38.
        const int row = ((six >> 4) & 0x2) | (six & 0x1);
        const int column = (six >> 1) & 0xF;
        s = (s << 4) | kSBoxes[box][row * 16 + column];
    }
    return quint32(permute(s, 32, kRoundPermutation));
}

quint64 cryptBlock(quint64 block, const Subkeys& subkeys)
{
    const quint64 ip = permute(block, 64, kInitialPermutation);
    quint32 l = quint32(ip >> 32);
    quint32 r = quint32(ip);
    for (quint64 k : subkeys) {
        // The new right half needs the old left one, so it is computed before l is overwritten.
        const quint32 next = l ^ feistel(r, k);
        l = r;
        r = next;
    }
    // The halves are swapped after the last round.
    return permute((quint64(r) << 32) | l, 64, kFinalPermutation);
}

quint64 load(const char* bytes)
{
    // Big-endian order makes the first byte the most significant on any machine, as the bit
    // numbering of the tables requires; store writes in the same order.
    return qFromBigEndian<quint64>(bytes);
}

void store(quint64 value, QByteArray& out)
{
    char bytes[8];
    qToBigEndian(value, bytes);
    out.append(bytes, 8);
}

QByteArray cryptSingle(const QByteArray& key8, const QByteArray& block8, Direction direction)
{
    // load reads eight bytes without looking at the length, so the sizes are checked first.
    if (key8.size() != 8 || block8.size() != 8)
        return {};
    QByteArray out;
    store(cryptBlock(load(block8.constData()), keySchedule(load(key8.constData()), direction)), out);
    return out;
}

// Zero-pads to whole blocks and runs each block through the schedule independently (ECB).
QByteArray cryptAll(QByteArray bytes, const Subkeys& subkeys)
{
    // Nine bytes get seven zeros and become two blocks; a multiple of eight gets none, and an
    // empty input stays empty.
    if (const qsizetype rest = bytes.size() % 8)
        bytes.append(QByteArray(8 - rest, '\0'));
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); i += 8)
        store(cryptBlock(load(bytes.constData() + i), subkeys), out);
    return out;
}

QByteArray toGbk(const QString& text)
{
    // GBK is not one of the encodings QStringConverter has constants for, so this relies on Qt
    // finding a converter by that name.
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString fromGbk(const QByteArray& bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // Tells parseHex that the character is no hex digit; blanks end here too.
    return -1;
}

// Pairs of hex digits into bytes; a lone last digit is a byte of its own. False on any other character.
bool parseHex(const QString& hex, QByteArray& out)
{
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        int value = 0;
        // The inner loop stops at the end of the text, so "41F" gives the bytes 0x41 and 0x0F. On
        // a bad character, out keeps the bytes appended before it, and the caller must discard
        // them.
        for (qsizetype j = i; j < qMin(i + 2, hex.size()); ++j) {
            const int digit = hexValue(hex.at(j));
            if (digit < 0)
                return false;
            value = value * 16 + digit;
        }
        out.append(char(value));
    }
    return true;
}

QByteArray padKey(QByteArray key, qsizetype length)
{
    // The filler is the character '0' (48), not a zero byte, and it counts in the sums of both
    // password functions, so both must pad alike. A longer key is left whole and its extra bytes
    // go unused.
    if (key.size() < length)
        key.append(QByteArray(length - key.size(), '0'));
    return key;
}

} // namespace

QByteArray foldKey(const QString& key)
{
    const QByteArray bytes = toGbk(key);
    QByteArray folded(8, '\0');
    // Counting starts at index 1: the key "AB" folds to 00 41 42 00 00 00 00 00. The eighth byte
    // lands at index 0 and the ninth is added to index 1 again, with the sum wrapping at 256.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        folded[(i + 1) % 8] = char(quint8(folded[(i + 1) % 8]) + quint8(bytes[i]));
    return folded;
}

QByteArray desEncryptBlock(const QByteArray& key8, const QByteArray& block8)
{
    return cryptSingle(key8, block8, Direction::Encipher);
}

QByteArray desDecryptBlock(const QByteArray& key8, const QByteArray& block8)
{
    return cryptSingle(key8, block8, Direction::Decipher);
}

QString EncipherText(const QString& plain, const QString& key)
{
    QByteArray bytes = toGbk(plain);
    // cryptAll would give nothing for an empty text. A block of zeros gives 16 hex digits instead,
    // so a stored empty password differs from no stored value.
    if (bytes.isEmpty())
        bytes = QByteArray(8, '\0');
    const Subkeys subkeys = keySchedule(load(foldKey(key).constData()), Direction::Encipher);
    return QString::fromLatin1(cryptAll(bytes, subkeys).toHex().toUpper());
}

QString DecipherText(const QString& hex, const QString& key)
{
    QByteArray bytes;
    if (hex.isEmpty() || !parseHex(hex, bytes))
        return {};
    const Subkeys subkeys = keySchedule(load(foldKey(key).constData()), Direction::Decipher);
    QByteArray plain = cryptAll(bytes, subkeys);
    // The first zero byte marks where the padding starts. The cut can be made before decoding
    // because no GBK double-byte character contains a zero byte.
    if (const qsizetype zero = plain.indexOf('\0'); zero >= 0)
        plain.truncate(zero);
    return fromGbk(plain);
}

QString EncodePassword(const QString& password, const QString& key)
{
    const QByteArray bytes = toGbk(password);
    const QByteArray keyBytes = padKey(toGbk(key), bytes.size());
    QString digits;
    digits.reserve(bytes.size() * 3);
    // The sum is an int and does not wrap; its largest value, 255 + 255 = 510, still fits three
    // digits. With the key "1", "a" gives 97 + 49 = 146, stored reversed as "641".
    for (qsizetype i = 0; i < bytes.size(); ++i)
        digits += QString::number(quint8(bytes[i]) + quint8(keyBytes[i])).rightJustified(3, u'0');
    std::reverse(digits.begin(), digits.end());
    return digits;
}

QString DecodePassword(const QString& digits, const QString& key)
{
    QString reversed = digits;
    std::reverse(reversed.begin(), reversed.end());
    // Only whole groups of three count. As the text has been reversed first, leftover digits are
    // those at the front of the stored form.
    const qsizetype groups = reversed.size() / 3;
    const QByteArray keyBytes = padKey(toGbk(key), groups);
    QByteArray bytes;
    bytes.reserve(groups);
    for (qsizetype g = 0; g < groups; ++g) {
        int value = 0;
        for (QChar c : QStringView(reversed).mid(g * 3, 3)) {
            if (c < u'0' || c > u'9')
                return {};
            value = value * 10 + (c.unicode() - u'0');
        }
        // "641" reads as 146, and 146 - 49 = 97 gives "a" back under the key "1". The mask keeps
        // one byte when the digits or the key do not fit: 40 - 49 = -9 becomes 247.
        bytes.append(char((value - quint8(keyBytes[g])) & 0xFF));
    }
    return fromGbk(bytes);
}

} // namespace tarvex
