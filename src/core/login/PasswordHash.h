#pragma once

#include <QString>

// User passwords are stored as salted slow hashes (Argon2id through libsodium), never in a
// form that gives the password back. The stored text holds the algorithm, its costs and the
// salt, and fits UZIVATEL.HESLO (VARCHAR(128)).
class PasswordHash {
public:
    // Hashes a password (an empty one too: a new user may have none until the first login).
    // Throws std::runtime_error when the library cannot allocate the memory it needs.
    static QString hash(const QString& password);
    // True when `password` matches the stored hash; false for a malformed stored text.
    static bool verify(const QString& password, const QString& stored);
    // True when the stored hash was made with weaker costs than today's and should be renewed.
    static bool needsRehash(const QString& stored);

private:
    static void ensureInitialised();
};
