#include "app/Configuracao.h"
#include "comum/Erro.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

TEST(Configuracao, AnswerLimitIsASettingOfAtLeastOneKilobyte) {
    const struct Caso {
        const char* linha;
        int esperado; // 0: the file is refused
    } casos[] = {
        {"", 8 * 1024 * 1024},
        {"LimiteRespostaBytes=1024\n", 1024},
        {"limiterespostabytes = 52428800\n", 52428800},
        {"LimiteRespostaBytes=1023\n", 0},
        {"LimiteRespostaBytes=8MB\n", 0},
    };
    for (const Caso& c : casos) {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("talvora.ini"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Http]\n") + c.linha);
        f.close();
        try {
            const Configuracao config = Configuracao::ler(arquivo);
            EXPECT_EQ(config.http.limiteRespostaBytes, c.esperado) << c.linha;
        } catch (const Erro& e) {
            EXPECT_EQ(c.esperado, 0) << c.linha << e.mensagem().toStdString();
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Configuração inválida: [Http] LimiteRespostaBytes=")))
                << e.mensagem().toStdString();
        }
    }
}

} // namespace
