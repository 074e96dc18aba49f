#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace tarvex {

// The stored form of a new password: the empty password stays the empty text
// (as Admin starts); any other becomes an Argon2id hash string. Empty optional
// when hashing failed (out of memory).
std::optional<QString> HashPassword(const QString& password);

// Whether a typed password matches a stored UserPass: a hash string is checked
// as such; anything else is the older digit encoding with the empty key. Null
// counts as the empty text.
bool VerifyPassword(const QString& typed, const QVariant& stored);

// True for a stored value that is not a hash and not empty: it should be
// replaced by a hash once the password is known.
bool IsLegacyPassword(const QVariant& stored);

bool IsPasswordHash(const QString& stored);

// Tests use the smallest hashing cost; the program never does.
void SetPasswordHashCost(bool fast);

} // namespace tarvex
