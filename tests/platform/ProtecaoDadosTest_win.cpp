/*
 * Checks ProtecaoDados on Windows, where protection goes through the system's data protection.
 * Values round-trip, and a key path given to the constructor changes nothing. Plain, empty,
 * tampered or truncated input unprotects to no value.
 */
#include "platform/ProtecaoDados.h"

#include <gtest/gtest.h>

using namespace talvora;

TEST(ProtecaoDados, RoundTripsThroughTheSystemsDataProtection) {
    const ProtecaoDados p;
    const QByteArray segredo = QString::fromUtf8("s3nh@;ç}").toUtf8();
    const QByteArray protegido = p.proteger(segredo);
    EXPECT_FALSE(protegido.contains(segredo));
    EXPECT_EQ(p.desproteger(protegido), segredo);
    EXPECT_EQ(ProtecaoDados(QStringLiteral("C:/any/key")).desproteger(protegido), segredo) << "no key file on Windows";
}

TEST(ProtecaoDados, WhatItDidNotProtectDoesNotUnprotect) {
    const ProtecaoDados p;
    const QByteArray protegido = p.proteger("senha");
    QByteArray adulterado = protegido;
    // A single flipped bit near the end.
    adulterado[adulterado.size() - 20] ^= 1;
    const struct {
        const char* nome;
        QByteArray dado;
    } casos[] = {
        {"plain password", "senha"}, {"empty", ""}, {"tampered", adulterado}, {"truncated", protegido.left(10)}};
    for (const auto& c : casos)
        EXPECT_FALSE(p.desproteger(c.dado).has_value()) << c.nome;
}
