/*
 * Checks the DES text cipher and the reversible password digits against fixed vectors, the openssl
 * program and values worked out by hand. Text to be enciphered becomes GBK bytes, is filled with
 * zeros to whole 8-byte blocks, goes through DES block by block under a folded key and comes out
 * as upper-case hex. Passwords take another path, in which key bytes are added and each sum is
 * written as three decimal digits. Slots ending in _data supply the rows for the slot of the same
 * name.
 */
#include "foundation/base/Cipher.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace tarvex;

namespace {

// ASCII gives one byte for each character and a Chinese character two, which is what the expected
// lengths below count on.
QByteArray gbk(const QString& text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

// DES-ECB by the openssl program, as an independent implementation. False with a reason when
// the program or its legacy provider (which holds DES in OpenSSL 3) is not available.
bool opensslEncrypt(const QByteArray& key8, const QByteArray& blocks, QByteArray& out, QString& reason)
{
    const QString program = QStandardPaths::findExecutable(u"openssl"_qs);
    if (program.isEmpty()) {
        reason = u"the openssl program is not installed"_qs;
        return false;
    }
    QProcess process;
    // With -K the key is used as given, with no passphrase derivation, and -nopad keeps the output
    // as long as the input, so the input must be a multiple of 8 bytes. Once one provider is
    // named, OpenSSL 3 no longer loads the default one by itself, so both are listed.
    process.start(program, {u"enc"_qs, u"-des-ecb"_qs, u"-nopad"_qs, u"-K"_qs, QString::fromLatin1(key8.toHex()),
                            u"-provider"_qs, u"legacy"_qs, u"-provider"_qs, u"default"_qs});
    if (!process.waitForStarted()) {
        reason = u"openssl cannot be started"_qs;
        return false;
    }
    process.write(blocks);
    // openssl reads its input to the end; with the channel left open it would wait until the
    // timeout below.
    process.closeWriteChannel();
    // The exit code means something only after a normal exit, so a timeout, a crash and an error
    // code are tested in that order.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        reason = u"openssl cannot run DES (is its legacy provider installed?): "_qs +
                 QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }
    out = process.readAllStandardOutput();
    return true;
}

QByteArray randomBytes(QRandomGenerator& random, int count)
{
    QByteArray bytes(count, '\0');
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

} // namespace

class TestCipher : public QObject
{
    Q_OBJECT

private slots:
    void desFipsVector();
    void desRejectsWrongSizes();
    void desAgreesWithOpenssl();
    void keyFolding_data();
    void keyFolding();
    void configurationKeyIsOneDoubleByteCharacter();
    void knownCiphertexts_data();
    void knownCiphertexts();
    void cipherLength_data();
    void cipherLength();
    void roundTrip_data();
    void roundTrip();
    void zeroByteCutsText();
    void lenientHex();
    void malformedHex_data();
    void malformedHex();
    void encodePassword_data();
    void encodePassword();
    void passwordRoundTrip_data();
    void passwordRoundTrip();
    void decodePasswordOddInput_data();
    void decodePasswordOddInput();
};

void TestCipher::desFipsVector()
{
    const QByteArray key = QByteArray::fromHex("133457799BBCDFF1");
    const QByteArray plain = QByteArray::fromHex("0123456789ABCDEF");
    const QByteArray cipher = QByteArray::fromHex("85E813540F0AB405");
    QCOMPARE(desEncryptBlock(key, plain), cipher);
    QCOMPARE(desDecryptBlock(key, cipher), plain);
}

// A key or block that is not exactly 8 bytes gives an empty result; it is neither filled up nor
// cut.
void TestCipher::desRejectsWrongSizes()
{
    const QByteArray eight(8, 'x');
    QVERIFY(desEncryptBlock(QByteArray(7, 'k'), eight).isEmpty());
    QVERIFY(desEncryptBlock(eight, QByteArray(9, 'p')).isEmpty());
    QVERIFY(desDecryptBlock(eight, QByteArray()).isEmpty());
}

void TestCipher::desAgreesWithOpenssl()
{
    // The seed is fixed, so a failure comes back with the same keys and blocks.
    QRandomGenerator random(20240315);
    QList<QByteArray> keys{QByteArray(8, '\0'), QByteArray(8, '\xFF'), foldKey(u"\u946B"_qs)};
    for (int i = 0; i < 5; ++i)
        keys.append(randomBytes(random, 8));

    for (const QByteArray& key : keys) {
        const QByteArray plain = randomBytes(random, 8 * 4);
        QByteArray expected;
        QString reason;
        if (!opensslEncrypt(key, plain, expected, reason))
            QSKIP(qPrintable(reason));
        QCOMPARE(expected.size(), plain.size());
        // ECB enciphers each block independently, so one openssl run over 32 bytes can be cut
        // every 8 bytes and compared with the single-block functions.
        for (int block = 0; block < 4; ++block) {
            const QByteArray p = plain.mid(block * 8, 8);
            const QByteArray c = expected.mid(block * 8, 8);
            QCOMPARE(desEncryptBlock(key, p).toHex(), c.toHex());
            QCOMPARE(desDecryptBlock(key, c).toHex(), p.toHex());
        }
    }

    // The whole text path: GBK bytes, zero padding, folded key.
    const QString text = u"Tarvex 计量器具管理 2024"_qs;
    const QString key = u"测试key"_qs;
    QByteArray padded = gbk(text);
    // The outer % 8 keeps a full last block from gaining another one. This text has 24 GBK bytes,
    // so 8 - 0 = 8 becomes 0 and nothing is added.
    padded.append(QByteArray((8 - padded.size() % 8) % 8, '\0'));
    QByteArray expected;
    QString reason;
    // The loop above has already run openssl with success, so a failure here is an error and not a
    // reason to skip.
    QVERIFY2(opensslEncrypt(foldKey(key), padded, expected, reason), qPrintable(reason));
    QCOMPARE(EncipherText(text, key), QString::fromLatin1(expected.toHex().toUpper()));
}

// Byte i of the key's GBK form, counted from 0, is added to k[(i + 1) % 8]. The first byte
// therefore goes to k[1], and the eighth comes round to k[0].
void TestCipher::keyFolding_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("folded");

    QTest::newRow("empty") << QString() << QByteArray::fromHex("0000000000000000");
    QTest::newRow("abc starts at k[1]") << u"abc"_qs << QByteArray::fromHex("0061626300000000");
    QTest::newRow("eighth byte lands in k[0]") << u"12345678"_qs << QByteArray::fromHex("3831323334353637");
    // '9' is 0x39 and is added to the '1' (0x31) already in k[1], which gives 0x6A.
    QTest::newRow("ninth byte adds to k[1]") << u"123456789"_qs << QByteArray::fromHex("386A323334353637");
    // GBK F6 CE five times: sums wrap modulo 256.
    QTest::newRow("double-byte, wrapping") << u"鑫鑫鑫鑫鑫"_qs << QByteArray::fromHex("CEEC9CF6CEF6CEF6");
}

void TestCipher::keyFolding()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, folded);
    QCOMPARE(tarvex::foldKey(key).toHex(), folded.toHex());
}

void TestCipher::configurationKeyIsOneDoubleByteCharacter()
{
    const QString key = configurationKey();
    QCOMPARE(key.size(), 1);
    QCOMPARE(gbk(key).size(), 2);
}

void TestCipher::knownCiphertexts_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("hex");

    // Computed with the openssl program over the GBK bytes and the folded key.
    QTest::newRow("Chinese, padded") << u"Tarvex密码"_qs << u"\u946B"_qs << u"0D62464575E5E6A599ED5F73889EF451"_qs;
    QTest::newRow("empty text is a zero block") << QString() << u"abc"_qs << u"FA0EDCFDFFD54585"_qs;
    QTest::newRow("empty key") << u"sa"_qs << QString() << u"BDE8558390FF61EB"_qs;
}

void TestCipher::knownCiphertexts()
{
    QFETCH(QString, plain);
    QFETCH(QString, key);
    QFETCH(QString, hex);
    QCOMPARE(EncipherText(plain, key), hex);
    QCOMPARE(DecipherText(hex, key), plain);
}

// The length is 16 digits for each started block, with at least one block even for empty text.
// Eight bytes fill a block exactly and add no second one; nine need two.
void TestCipher::cipherLength_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("digits");

    QTest::newRow("empty") << QString() << 16;
    QTest::newRow("1 byte") << u"a"_qs << 16;
    QTest::newRow("8 bytes") << u"12345678"_qs << 16;
    QTest::newRow("9 bytes") << u"123456789"_qs << 32;
    QTest::newRow("4 Chinese = 8 bytes") << u"计量器具"_qs << 16;
    QTest::newRow("4 Chinese + 1 = 9 bytes") << u"计量器具a"_qs << 32;
}

void TestCipher::cipherLength()
{
    QFETCH(QString, plain);
    QFETCH(int, digits);
    const QString hex = EncipherText(plain, u"key"_qs);
    QCOMPARE(hex.size(), digits);
    QCOMPARE(hex, hex.toUpper());
}

void TestCipher::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("key");

    QTest::newRow("empty") << QString() << configurationKey();
    QTest::newRow("password, configuration key") << u"Secret#2024"_qs << configurationKey();
    // With no padding there is no zero byte to end the text, so deciphering must stop at the end
    // of the data.
    QTest::newRow("exactly one block") << u"12345678"_qs << u"k"_qs;
    QTest::newRow("Chinese text and key") << u"数据库密码：计量"_qs << u"钥匙"_qs;
    QTest::newRow("empty key") << u"abc"_qs << QString();
    QTest::newRow("long key") << u"abc"_qs << u"a key much longer than eight bytes"_qs;
    // 100 letters and one Chinese character are 102 bytes, filled to 104, which is 13 blocks.
    QTest::newRow("long text") << QString(100, u'x') + u"尾"_qs << u"k"_qs;
}

void TestCipher::roundTrip()
{
    QFETCH(QString, plain);
    QFETCH(QString, key);
    QCOMPARE(DecipherText(EncipherText(plain, key), key), plain);
}

// Padding zeros look the same as zeros in the text, so deciphering ends at the first one and the
// rest is lost.
void TestCipher::zeroByteCutsText()
{
    const QString plain = u"ab"_qs + QChar(0) + u"cdefghij"_qs;
    QCOMPARE(DecipherText(EncipherText(plain, u"k"_qs), u"k"_qs), u"ab"_qs);
}

void TestCipher::lenientHex()
{
    const QString hex = EncipherText(u"abc"_qs, u"k"_qs);
    QCOMPARE(DecipherText(hex.toLower(), u"k"_qs), u"abc"_qs);
    // A lone last digit is one more byte; its block deciphers after the zero that ends "abc".
    QCOMPARE(DecipherText(hex + u"F"_qs, u"k"_qs), u"abc"_qs);
}

// One bad character makes the whole result empty, even after 15 good digits as in the second row.
void TestCipher::malformedHex_data()
{
    QTest::addColumn<QString>("hex");

    QTest::newRow("empty") << QString();
    QTest::newRow("letters beyond F") << u"0123456789ABCDEG"_qs;
    QTest::newRow("blank inside") << u"01234567 9ABCDEF"_qs;
    // Number parsing takes a sign, and QChar::isDigit() accepts full-width digits, so this row and
    // the next hold only if each character is checked against the plain hex digits.
    QTest::newRow("sign") << u"-1"_qs;
    QTest::newRow("full-width digits") << u"０１"_qs;
    QTest::newRow("Chinese") << u"密码"_qs;
}

void TestCipher::malformedHex()
{
    QFETCH(QString, hex);
    QCOMPARE(DecipherText(hex, u"k"_qs), QString());
}

// Each GBK byte is added to the key byte at the same place, the key being lengthened with "0" or
// cut to the password's length. The sums are written as three digits each, and the whole string is
// then reversed.
void TestCipher::encodePassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("digits");

    QTest::newRow("empty") << QString() << QString() << QString();
    // 'a' = 97, +48 for the "0" the key is lengthened with.
    QTest::newRow("one byte") << u"a"_qs << QString() << u"541"_qs;
    // 97 + 48 = 145 and 98 + 48 = 146 give "145146", which reads backwards as "641541".
    QTest::newRow("reversed as a whole") << u"ab"_qs << QString() << u"641541"_qs;
    // 1 + 48 = 49 is written "049"; without the leading zero the groups of three would shift.
    QTest::newRow("leading zeros") << QString(QChar(1)) << QString() << u"940"_qs;
    QTest::newRow("key bytes added") << u"ab"_qs << u"1"_qs << u"641641"_qs;
    QTest::newRow("longer key is cut") << u"a"_qs << u"1234"_qs << u"641"_qs;
    // GBK F6 CE: 246 + 48, 206 + 48.
    QTest::newRow("Chinese") << u"\u946B"_qs << QString() << u"452492"_qs;
    // The sums are not wrapped at 256: 246 + 246 = 492 and 206 + 206 = 412. The largest possible
    // sum, 510, still fits three digits.
    QTest::newRow("sums above 255") << u"\u946B"_qs << u"\u946B"_qs << u"214294"_qs;
}

void TestCipher::encodePassword()
{
    QFETCH(QString, password);
    QFETCH(QString, key);
    QFETCH(QString, digits);
    QCOMPARE(EncodePassword(password, key), digits);
    QCOMPARE(DecodePassword(digits, key), password);
}

void TestCipher::passwordRoundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("key");

    QTest::newRow("ascii") << u"Adm1n!~ "_qs << QString();
    QTest::newRow("Chinese") << u"管理员密码"_qs << QString();
    QTest::newRow("Chinese with key") << u"密码abc"_qs << u"钥"_qs;
    QTest::newRow("key longer than password") << u"x"_qs << u"a rather long key"_qs;
}

void TestCipher::passwordRoundTrip()
{
    QFETCH(QString, password);
    QFETCH(QString, key);
    const QString digits = EncodePassword(password, key);
    // Three digits for each GBK byte: five Chinese characters are 10 bytes and give 30 digits.
    QCOMPARE(digits.size(), gbk(password).size() * 3);
    QCOMPARE(DecodePassword(digits, key), password);
}

void TestCipher::decodePasswordOddInput_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("password");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("fewer than three digits") << u"12"_qs << QString();
    // Reversed, this is "1451469". Groups are taken from the front, so 145 and 146 give "ab" and
    // the last 9 is dropped.
    QTest::newRow("one leftover digit") << u"9641541"_qs << u"ab"_qs;
    QTest::newRow("two leftover digits") << u"99641541"_qs << u"ab"_qs;
    // Reversed, the groups are "145" and "a46". The first alone would give "a", but a bad group
    // empties the whole result.
    QTest::newRow("letter in a group") << u"64a541"_qs << QString();
    QTest::newRow("blank in a group") << u"641 41"_qs << QString();
    QTest::newRow("sign in a group") << u"641-41"_qs << QString();
}

void TestCipher::decodePasswordOddInput()
{
    QFETCH(QString, digits);
    QFETCH(QString, password);
    QCOMPARE(DecodePassword(digits, QString()), password);
}

// No application object is created; the openssl test uses blocking waits and needs no event loop.
QTEST_APPLESS_MAIN(TestCipher)
#include "tst_cipher.moc"
