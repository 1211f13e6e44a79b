/*
 * Wraps libsodium's Argon2id string API: every entry point first runs the one-time library
 * initialisation, then hashes, verifies or checks a stored hash against the interactive cost
 * limits defined here.
 */
#include "core/login/PasswordHash.h"

#include <mutex>
#include <sodium.h>
#include <stdexcept>

namespace {

// Interactive costs: about a tenth of a second and 64 MiB per login.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

}  // namespace

// If sodium_init fails the lambda throws, the once_flag stays unset and the next call tries the
// initialisation again.
void PasswordHash::ensureInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
    });
}

QString PasswordHash::hash(const QString& password) {
    ensureInitialised();
    const QByteArray utf8 = password.toUtf8();
    // crypto_pwhash_str writes a NUL-terminated ASCII string shorter than crypto_pwhash_STRBYTES,
    // so reading it as Latin-1 loses nothing.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          kOpsLimit, kMemLimit) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString& password, const QString& stored) {
    ensureInitialised();
    const QByteArray hashText = stored.toLatin1();
    // The library reads the stored text up to its NUL within crypto_pwhash_STRBYTES bytes; an
    // empty or longer text is refused here before the library sees it.
    if (hashText.isEmpty() || hashText.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hashText.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

bool PasswordHash::needsRehash(const QString& stored) {
    ensureInitialised();
    const QByteArray hashText = stored.toLatin1();
    // A malformed stored text makes the library return -1, which also counts here as needing a
    // rehash.
    return crypto_pwhash_str_needs_rehash(hashText.constData(), kOpsLimit, kMemLimit) != 0;
}
