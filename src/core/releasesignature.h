#pragma once

#include <QByteArray>

// Ed25519 detached signatures of the files the update server publishes (the version
// text and the program), made by the maker's signing tool and checked by the program
// with the public key built into it, so that nobody on the network path can slip in a
// program of their own.
namespace ReleaseSignature {

inline constexpr int publicKeySize = 32;
inline constexpr int secretKeySize = 64;
inline constexpr int signatureSize = 64;

// The maker's public key. To replace it: `tools/sign-release.sh keygen DIR` makes a new
// pair and prints the public key in hex; paste that text into releasesignature.cpp.
QByteArray builtInPublicKey();

// True only for a signature of exactly these bytes by the holder of `publicKey`.
bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey);

struct KeyPair
{
    QByteArray publicKey;
    QByteArray secretKey;
};
KeyPair generateKeyPair();
// An empty result when the secret key is not one.
QByteArray sign(const QByteArray &message, const QByteArray &secretKey);

} // namespace ReleaseSignature
