#include "comum/RegistroAtividade.h"
#include "erp/TGerais.h"
#include "queue/ArmazemFila.h"
#include "support/Apoio.h"
#include "support/ServidorTdsFalso.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

using Modo = teste::ServidorTdsFalso::Modo;
const QString kLeituraLargura = QStringLiteral("INFORMATION_SCHEMA.COLUMNS");

// No SQL Server here: the real ODBC driver talks to a loopback peer that answers the catalog's width of the
// queue's Erro column and records what reaches it.
struct ErroNoSqlServer {
    explicit ErroNoSqlServer(const QVariant& largura) : servidor(Modo::Atende, {}, {{kLeituraLargura, largura}}) {
        conexao.abrir();
    }
    // The texts the failure markings bound, in order.
    QStringList gravados() const {
        QStringList erros;
        for (const teste::PedidoTds& p : servidor.pedidos())
            if (p.texto.contains(QLatin1String("Set Erro =")) && !p.valores.isEmpty())
                erros << p.valores.first();
        return erros;
    }
    int leiturasLargura() const {
        int n = 0;
        for (const teste::PedidoTds& p : servidor.pedidos())
            n += p.texto.contains(kLeituraLargura) ? 1 : 0;
        return n;
    }

    teste::ServidorTdsFalso servidor;
    Conexao conexao{servidor.config()};
    RegistroAtividade registro;
    teste::ColetorAtividade atividade{registro};
    teste::AvisosGravados avisos;
    TGerais gerais{conexao, avisos};
    ArmazemFila armazem{conexao, registro, gerais};
};

TEST(ArmazemFilaSqlServer, AFailureTextLongerThanErroIsCutToItsWidth) {
    const QString exato = QStringLiteral("Erro 500: tempo esgo"); // 20 characters
    const QString longo = QStringLiteral("Erro 500: tempo esgotado ao enviar");
    const QString comEmoji = QStringLiteral("Erro 500: tempo es😀 depois"); // the emoji at 19 and 20
    struct Caso {
        QVariant largura;
        QStringList esperados;
    } casos[] = {
        // A character of two UTF-16 units is not split: the cut falls before it.
        {20, {"Erro ", exato, "Erro 500: tempo esg…", "Erro 500: tempo es…"}},
        {19, {"Erro ", "Erro 500: tempo es…", "Erro 500: tempo es…", "Erro 500: tempo es…"}},
        // Max, and text (which reports no width), keep the whole text.
        {-1, {"Erro ", exato, longo, comEmoji}},
        {QVariant(), {"Erro ", exato, longo, comEmoji}},
    };
    for (const auto& c : casos) {
        ErroNoSqlServer sql(c.largura);
        for (const QString& texto : {QStringLiteral("Erro "), exato, longo, comEmoji})
            EXPECT_TRUE(sql.armazem.RemoverDaFila_Erro(QStringLiteral("5"), texto)) << c.largura.toInt();
        EXPECT_EQ(sql.gravados(), c.esperados) << c.largura.toInt();
        EXPECT_TRUE(sql.atividade.linhas.isEmpty());
    }
}

TEST(ArmazemFilaSqlServer, TheWidthIsReadOncePerConnection) {
    ErroNoSqlServer sql(30);
    sql.armazem.RemoverDaFila_Erro(QStringLiteral("1"), QStringLiteral("Erro "));
    sql.armazem.RemoverDaFila_Erro(QStringLiteral("2"), QStringLiteral("Erro "));
    EXPECT_EQ(sql.leiturasLargura(), 1);
    // A reopened connection may reach another server, whose column may be another.
    sql.conexao.fechar();
    sql.conexao.abrir();
    sql.armazem.RemoverDaFila_Erro(QStringLiteral("3"), QStringLiteral("Erro "));
    EXPECT_EQ(sql.leiturasLargura(), 2);
    EXPECT_EQ(sql.servidor.logins(), 2);
}

} // namespace
