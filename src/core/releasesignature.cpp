#include "core/releasesignature.h"

#include <sodium.h>

namespace ReleaseSignature {

namespace {

bool ready()
{
    // Thread-safe and idempotent; fails only when the system has no randomness source.
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

QByteArray builtInPublicKey()
{
    // The secret half stays with the maker, never in the sources.
    return QByteArray::fromHex("5146f79ed33f0946d15a89990d6e1aaff2ad3bb549677f1b45c29ca30196212d");
}

bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey)
{
    if (!ready() || signature.size() != signatureSize || publicKey.size() != publicKeySize)
        return false;
    return crypto_sign_verify_detached(bytes(signature), bytes(message),
                                       static_cast<unsigned long long>(message.size()),
                                       bytes(publicKey)) == 0;
}

KeyPair generateKeyPair()
{
    if (!ready())
        return {};
    KeyPair pair{QByteArray(publicKeySize, '\0'), QByteArray(secretKeySize, '\0')};
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char *>(pair.secretKey.data()));
    return pair;
}

QByteArray sign(const QByteArray &message, const QByteArray &secretKey)
{
    if (!ready() || secretKey.size() != secretKeySize)
        return {};
    QByteArray signature(signatureSize, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         bytes(message), static_cast<unsigned long long>(message.size()),
                         bytes(secretKey));
    return signature;
}

} // namespace ReleaseSignature
