/*
 * Checks ProtecaoDados on POSIX, where values are protected under a key file at a given path. A
 * value must come back unchanged, its plain bytes must not appear in the protected form, and the
 * key file must allow access only to its owner. Plain, empty, tampered, truncated or foreign-key
 * input must unprotect to no value at all.
 */
#include "platform/ProtecaoDados.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;

TEST(ProtecaoDados, RoundTripsUnderAKeyFileOnlyTheUserCanRead) {
    QTemporaryDir pasta;
    // The folder sub does not exist beforehand. It and the key file exist by the time the
    // permissions check below runs.
    const QString chave = pasta.filePath(QStringLiteral("sub/chave"));
    const ProtecaoDados p(chave);
    // The secret includes non-ASCII and punctuation, so the round trip is checked on arbitrary
    // UTF-8 bytes.
    const QByteArray segredo = QString::fromUtf8("s3nh@;ç}").toUtf8();
    const QByteArray protegido = p.proteger(segredo);
    EXPECT_FALSE(protegido.contains(segredo));
    EXPECT_EQ(p.desproteger(protegido), segredo);
    EXPECT_NE(p.proteger(segredo), protegido) << "a fresh nonce per value";
    // Masks out the owner's and user's read and write bits. Any bit left over, such as group,
    // others or execute, makes the result non-empty and fails the test.
    EXPECT_EQ(QFile::permissions(chave) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                            QFileDevice::WriteUser),
              QFileDevice::Permissions());
}

TEST(ProtecaoDados, WhatItDidNotProtectDoesNotUnprotect) {
    QTemporaryDir pasta;
    const ProtecaoDados p(pasta.filePath(QStringLiteral("chave")));
    const QByteArray protegido = p.proteger("senha");
    QByteArray adulterado = protegido;
    // One flipped bit must be enough to make the value fail to unprotect.
    adulterado[adulterado.size() - 20] ^= 1;
    const ProtecaoDados outroUsuario(pasta.filePath(QStringLiteral("outra")));
    outroUsuario.proteger("x"); // creates another key
    struct Caso {
        const char* nome;
        // A reference to the instance, so each case says which key does the unprotecting.
        const ProtecaoDados& quem;
        QByteArray dado;
    } casos[] = {{"plain password", p, "senha"},
                 {"empty", p, ""},
                 {"tampered", p, adulterado},
                 {"other key", outroUsuario, protegido},
                 {"truncated", p, protegido.left(10)}};
    // desproteger returns an optional. Every case must yield no value rather than wrong bytes.
    for (const auto& c : casos)
        EXPECT_FALSE(c.quem.desproteger(c.dado).has_value()) << c.nome;
}
