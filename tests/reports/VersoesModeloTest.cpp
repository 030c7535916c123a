#include "reports/BancoRelatorios.h"
#include "reports/ImagemPagina.h"
#include "reports/RelatorioPdf.h"
#include "reports/RepositorioRelatorios.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// A sale as the ERP writes it, for the receipt a version 1 installation keeps in its repository.
struct VendaGravada : teste::BancoRelatorios {
    VendaGravada() {
        for (const char* sql :
             {"Insert Into M7_Real.Filiais (Ordem, Nome) Values (1, 'Loja Centro')",
              "Insert Into M7_Real.Cli_For (Ordem, Nome) Values (7, 'Carla Souza')",
              "Insert Into M7_Real.Movimento (Ordem, Ordem_Filial, Sequencia, Ordem_Cli_For, Ordem_Operacao, "
              "Data_Efetivado_Financeiro, Preco_Final_Somado) Values (501, 1, 1042, 7, 10, '2026-03-02 14:05:00.000', "
              "1234.5)"})
            inst.conexao.executar(QLatin1String(sql));
    }
};

QByteArray modeloVersao1() {
    QFile f(QStringLiteral(TALVORA_MODELOS "/recibo-versao1.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(VersoesModelo, AVersionOneTemplateStillOpensRendersAsItDidAndIsSavedInTheNewVersion) {
    VendaGravada v;
    const QByteArray antigo = modeloVersao1();
    ASSERT_TRUE(antigo.contains("\"versao\": 1"));
    const ModeloRelatorio m = ModeloRelatorio::deJson(antigo);
    const QString pdf = v.pasta.filePath(QStringLiteral("v1.pdf"));
    ASSERT_EQ(gerarPdf(v.inst.conexao, m, {QStringLiteral("501")}, pdf, QString()), 1);
    // The reference was drawn by the version 1 renderer from this same template and sale.
    teste::compararComReferencia(teste::paginaRasterizada(pdf, 1), "recibo-versao1.png", 0.002);
    const QString texto = teste::textoPdf(pdf);
    for (const char* esperado :
         {"Loja Centro", "Recibo de venda", "1042", "Carla Souza", "02/03/2026 14:05", "R$ 1234,50", "página 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    // Stored again, it is written in the present version and reads back the same.
    const QByteArray novo = m.paraJson();
    EXPECT_FALSE(novo.contains("\"versao\": 1"));
    EXPECT_EQ(ModeloRelatorio::deJson(novo).paraJson(), novo);
}

} // namespace
