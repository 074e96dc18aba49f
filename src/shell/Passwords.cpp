/*
 * Turns passwords into their stored text and checks typed ones against it. The prefix of a stored
 * value decides whether libsodium verifies it or it is compared with the result of EncodePassword.
 */
#include "shell/Passwords.h"

#include "foundation/base/Cipher.h"

#include <sodium.h>

#include <atomic>

namespace tarvex {

namespace {
std::atomic<bool> fastHashing{false};

bool sodiumReady()
{
    // Initialised once, even with several threads calling; a failure is remembered for the rest of
    // the process. sodium_init() gives 1 when already initialised, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

void SetPasswordHashCost(bool fast)
{
    fastHashing = fast;
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

std::optional<QString> HashPassword(const QString& password)
{
    // A present but empty value, so callers testing the optional see success.
    if (password.isEmpty())
        return QString();
    if (!sodiumReady())
        return std::nullopt;
    const QByteArray bytes = password.toUtf8();
    // Read once, so both cost limits come from the same mode.
    const bool fast = fastHashing;
    char out[crypto_pwhash_STRBYTES];
    // The output string carries its own salt and cost, so verification does not depend on the
    // fastHashing setting.
    if (crypto_pwhash_str_alg(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                              fast ? crypto_pwhash_argon2id_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              fast ? crypto_pwhash_argon2id_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& typed, const QVariant& stored)
{
    const QString text = stored.isNull() ? QString() : stored.toString();
    if (IsPasswordHash(text)) {
        if (!sodiumReady())
            return false;
        const QByteArray hash = text.toLatin1();
        const QByteArray bytes = typed.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                        static_cast<unsigned long long>(bytes.size())) == 0;
    }
    return EncodePassword(typed, QString()) == text;
}

bool IsLegacyPassword(const QVariant& stored)
{
    const QString text = stored.isNull() ? QString() : stored.toString();
    return !text.isEmpty() && !IsPasswordHash(text);
}

} // namespace tarvex
