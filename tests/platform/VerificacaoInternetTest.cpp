#include "platform/VerificacaoInternet.h"

#include <gtest/gtest.h>

using namespace talvora;

TEST(VerificacaoInternet, AddressFormsAndUnreachableHosts) {
    EXPECT_EQ(urlDoEndereco(QStringLiteral("www.exemplo.com.br"), true), QStringLiteral("https://www.exemplo.com.br/"));
    EXPECT_EQ(urlDoEndereco(QStringLiteral("https://www.exemplo.com.br"), false), QStringLiteral("http://www.exemplo.com.br/"));
    EXPECT_EQ(urlDoEndereco(QStringLiteral(" "), true), QString());
    EXPECT_FALSE(internetAcessivel(QString(), 500));
    // Nothing listens on port 1 of the loopback: a refused connection is the offline state.
    EXPECT_FALSE(internetAcessivel(QStringLiteral("127.0.0.1:1"), 500));
}
