/*
 * Drives the network-chooser dialog end to end against a temporary folder that holds the network
 * list, the last-connection file and the key file. Each test writes a list with lista, builds a
 * Conexao, an EscolhaRede over it and the TFrmEscolhaRede window, then checks the grid, the label
 * and the warnings recorded by AvisosGravados. Connections go to fake TDS servers that either
 * accept or drop the login, so success and failure show up in the accepted signal, the saved
 * last-connection file and the login each server recorded.
 */
#include "connection/UltimaConexao.h"
#include "console/TFrmEscolhaRede.h"
#include "support/Apoio.h"
#include "support/ServidorTdsFalso.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// Fields are built in declaration order, so pasta exists before opcoes takes file paths inside it.
struct EscolhaRedeJanelaTest : ::testing::Test {
    QTemporaryDir pasta;
    teste::AvisosGravados avisos;
    // The list, the last-connection file and the key file all sit in the per-test temporary
    // folder, so no test sees another's files.
    OpcoesEscolhaRede opcoes{pasta.filePath(QStringLiteral("ArqID7.txt")),
                             3,
                             {},
                             pasta.filePath(QStringLiteral("Conexao.ini")),
                             pasta.filePath(QStringLiteral("chave"))};

    void lista(const QByteArray& texto) { teste::gravarArquivo(pasta, QStringLiteral("ArqID7.txt"), texto); }
    // Builds one complete CONEXAO block with the password pw and the user defaulting to sa; blocks
    // are concatenated to list several networks.
    static QByteArray rede(const QString& servidor, const QString& descricao,
                           const QString& usuario = QStringLiteral("sa")) {
        return QStringLiteral("<CONEXAO>\n<Servidor>%1</Servidor>\n<Usuario>%2</Usuario>\n<Senha>pw</Senha>\n"
                              "<Descricao>%3</Descricao>\n</CONEXAO>\n")
            .arg(servidor, usuario, descricao)
            .toUtf8();
    }
};

TEST_F(EscolhaRedeJanelaTest, TheWindowShowsDescriptionAndAddressOnly) {
    lista(rede(QStringLiteral("srv1"), QStringLiteral("Loja Centro")) +
          rede(QStringLiteral("srv2"), QStringLiteral("Depósito")));
    // A default ConfigConexao is enough because this test never connects.
    Conexao conexao(ConfigConexao{});
    EscolhaRede escolha(conexao, opcoes);
    TFrmEscolhaRede janela(escolha, avisos);
    EXPECT_EQ(janela.size(), QSize(722, 436));
    EXPECT_TRUE(janela.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(janela.windowFlags() & Qt::WindowStaysOnTopHint);
    const QAbstractItemModel* m = janela.DBGridRedes()->model();
    // Each block carries a user and password, but only the description and address become columns.
    ASSERT_EQ(m->columnCount(), 2); // the user and password never reach the grid
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Escolha sua Rede"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Endereço"));
    // Row 1 holds the second block written, matching the order in the file.
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("Depósito"));
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("srv2"));
    EXPECT_EQ(janela.DBGridRedes()->columnWidth(0), 450);
    EXPECT_EQ(janela.DBGridRedes()->toolTip(), QStringLiteral("CLIQUE 2X NA REDE DESEJADA OU PRESSIONE ENTER"));
    janela.show();
    // Two networks leave the choice to the operator, so the timer must stay idle after show.
    EXPECT_FALSE(janela.TimerFechaTela.isActive()); // two networks: the operator chooses
    EXPECT_FALSE(janela.LblSemRedes()->isVisible());
}

TEST_F(EscolhaRedeJanelaTest, OneNetworkConnectsByItselfAfterASecond) {
    teste::ServidorTdsFalso servidor(teste::ServidorTdsFalso::Modo::Atende);
    // The address uses the host,port form with the fake server's port, and the user talvora lets
    // the server's recorded login be matched to this entry.
    lista(
        rede(QStringLiteral("127.0.0.1,%1").arg(servidor.porta()), QStringLiteral("Única"), QStringLiteral("talvora")));
    Conexao conexao(servidor.config());
    EscolhaRede escolha(conexao, opcoes);
    TFrmEscolhaRede janela(escolha, avisos);
    QSignalSpy aceita(&janela, &QDialog::accepted);
    QElapsedTimer relogio;
    relogio.start();
    janela.show();
    // With a single network the dialog connects and accepts with no input; up to five seconds are
    // allowed for that.
    ASSERT_TRUE(aceita.wait(5000));
    // 950 rather than 1000 leaves slack for timer precision while still proving the connection
    // waited about a second.
    EXPECT_GE(relogio.elapsed(), 950);
    EXPECT_EQ(servidor.login().usuario, QStringLiteral("talvora"));
    EXPECT_TRUE(QFile::exists(opcoes.arquivoUltimaConexao));
    EXPECT_TRUE(avisos.textos.isEmpty());
}

TEST_F(EscolhaRedeJanelaTest, EnterAndDoubleClickConnectTheCurrentRowAndAFailureKeepsTheChooserOpen) {
    // One server drops the connection at login and the other accepts, so the first row fails and
    // the second succeeds.
    teste::ServidorTdsFalso recusa(teste::ServidorTdsFalso::Modo::DesligaNoLogin);
    teste::ServidorTdsFalso atende(teste::ServidorTdsFalso::Modo::Atende);
    lista(rede(QStringLiteral("127.0.0.1,%1").arg(recusa.porta()), QStringLiteral("Recusa")) +
          rede(QStringLiteral("127.0.0.1,%1").arg(atende.porta()), QStringLiteral("Atende"), QStringLiteral("loja")));
    Conexao conexao(atende.config());
    EscolhaRede escolha(conexao, opcoes);
    TFrmEscolhaRede janela(escolha, avisos);
    QSignalSpy aceita(&janela, &QDialog::accepted);
    janela.show();
    QTableView* g = janela.DBGridRedes();

    // Return acts on the current row, which starts at the first one.
    QTest::keyClick(g, Qt::Key_Return); // the first row
    ASSERT_EQ(avisos.textos.size(), 1);
    // Only the prefix with the description and server is compared, because the rest carries the
    // connection error text.
    EXPECT_TRUE(avisos.textos[0].startsWith(
        QStringLiteral("Erro ao conectar-se à rede \"Recusa\" (servidor 127.0.0.1,%1): ").arg(recusa.porta())))
        << avisos.textos[0].toStdString();
    EXPECT_EQ(aceita.count(), 0);
    // A failed connection must not write the last-connection file.
    EXPECT_FALSE(QFile::exists(opcoes.arquivoUltimaConexao));

    // A single click first makes row 1 current, so the double click at the same point connects
    // that row.
    const QPoint segunda = g->visualRect(g->model()->index(1, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, segunda);
    EXPECT_EQ(g->currentIndex().row(), 1);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, segunda);
    EXPECT_EQ(aceita.count(), 1) << avisos.textos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(atende.login().usuario, QStringLiteral("loja"));
    EXPECT_TRUE(conexao.conectado());
    // Reading the file back with the same key file proves the chosen network's user was stored.
    const auto ultima = UltimaConexao::ler(opcoes.arquivoUltimaConexao, ProtecaoDados(opcoes.arquivoChave));
    ASSERT_TRUE(ultima);
    EXPECT_EQ(ultima->usuario, QStringLiteral("loja"));
}

TEST_F(EscolhaRedeJanelaTest, MissingAndUnreadableListsAndTheClosePicture) {
    Conexao conexao(ConfigConexao{});
    {
        // With no list file there are no rows and no warning; the label instead names the missing
        // file and shows the expected setting and tags.
        EscolhaRede escolha(conexao, opcoes); // no list file: empty, and the chooser says what it looked for
        TFrmEscolhaRede janela(escolha, avisos);
        janela.show();
        QTest::qWait(20);
        EXPECT_EQ(janela.DBGridRedes()->model()->rowCount(), 0);
        EXPECT_TRUE(avisos.textos.isEmpty());
        const QString texto = janela.LblSemRedes()->text();
        EXPECT_TRUE(janela.LblSemRedes()->isVisible());
        EXPECT_TRUE(texto.startsWith(QStringLiteral("A lista de redes %1 não existe.").arg(opcoes.arquivoRedes)))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("[Banco] ArquivoRedes")));
        EXPECT_TRUE(texto.contains(QStringLiteral("<Servidor>")));
        // Return with an empty grid connects nothing, and Escape leaves the chooser open.
        QTest::keyClick(janela.DBGridRedes(), Qt::Key_Return); // nothing to connect to
        QTest::keyClick(janela.DBGridRedes(), Qt::Key_Escape); // does not close the chooser
        EXPECT_TRUE(janela.isVisible());
        EXPECT_TRUE(avisos.textos.isEmpty());

        // resposta is the answer AvisosGravados gives to the close confirmation; false keeps the
        // window open.
        avisos.resposta = false;
        QTest::mouseClick(janela.Image3(), Qt::LeftButton);
        EXPECT_EQ(avisos.textos.last(), QStringLiteral("Confirmar fechamento do Módulo?"));
        EXPECT_EQ(avisos.titulos.last(), QStringLiteral("Atenção!"));
        EXPECT_TRUE(janela.isVisible());
        avisos.resposta = true;
        QTest::mouseClick(janela.Image3(), Qt::LeftButton);
        EXPECT_FALSE(janela.isVisible());
        // A confirmed close hides the window, encerrar reports true and the dialog ends Rejected.
        EXPECT_TRUE(janela.encerrar());
        EXPECT_EQ(janela.result(), QDialog::Rejected);
    }
    // A file without a complete network says so too.
    lista("<Servidor>loja</Servidor>\n");
    {
        // The list holds a Servidor tag but no CONEXAO block, so no network is complete.
        EscolhaRede escolha(conexao, opcoes);
        TFrmEscolhaRede janela(escolha, avisos);
        EXPECT_TRUE(janela.LblSemRedes()->text().startsWith(
            QStringLiteral("A lista de redes %1 não tem nenhuma rede completa.").arg(opcoes.arquivoRedes)));
    }
    // Cleared so the count below sees only the warning about the unreadable file.
    avisos.textos.clear();
    lista("<Servidor>\xff</Servidor>\n</CONEXAO>\n");
    EscolhaRede escolha(conexao, opcoes);
    TFrmEscolhaRede janela(escolha, avisos);
    janela.show();
    QTest::qWait(20);
    // An unreadable list is reported as a single warning naming linha 1, not through the label.
    ASSERT_EQ(avisos.textos.size(), 1);
    EXPECT_TRUE(avisos.textos[0].contains(QStringLiteral("linha 1"))) << avisos.textos[0].toStdString();
}

} // namespace
