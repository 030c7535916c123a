#include "app/DaemonComSandbox.h"
#include "support/ServidorFalso.h"

#include <QSqlRecord>
#include <QThread>

namespace {

// A free loopback port for the service's webhook: the fake peer's, given back when it goes.
int portaLivre() {
    talvora::teste::ServidorFalso s;
    return s.porta();
}

struct Ritmo {
    const char* nome;
    QByteArray intervalos; // [Servico] settings; none: the defaults
    int esperaSegundos;
};

void PrintTo(const Ritmo& r, std::ostream* os) {
    *os << r.nome;
}

class DaemonWebhookSandbox : public ::testing::TestWithParam<Ritmo> {};

// The customer writes "horario" on their phone: the sandbox posts it to the real service's webhook (set up with
// `webhook set`), the service stores it, matches the command, answers through the sandbox, and the phone's
// delivery and read receipts come back through the webhook onto the same row.
TEST_P(DaemonWebhookSandbox, ACommandArrivesIsAnsweredAndItsDeliveryAndReadingAreRecorded) {
    talvora::teste::DaemonComSandbox d;
    const QByteArray porta = QByteArray::number(portaLivre());
    ASSERT_TRUE(d.iniciar(GetParam().intervalos + "[Webhook]\nPorta=" + porta +
                              "\nSegredo=segredo-do-teste-0123\nInstancias=loja=5\n",
                          {QStringLiteral("--instance"), QStringLiteral("loja"), QStringLiteral("--say"),
                           QStringLiteral("horario"), QStringLiteral("--customer"), QStringLiteral("5582999990003"),
                           QStringLiteral("--customer-name"), QStringLiteral("Carla")}))
        << d.saidaSandbox.toStdString();
    ASSERT_TRUE(d.instalar());
    {
        const auto c = d.abrir();
        for (const char* sql :
             {"Insert Into QN_Principal.QN_Whatsapp_Acao (Ordem, Tipo, Autenticar_Fone_Cliente) Values (1, 'T', 0)",
              "Insert Into QN_Principal.QN_Whatsapp_Acao_Comando (ID, Comando, Ordem_Whatsapp_Acao) Values "
              "(5, 'HORARIO', 1)",
              "Insert Into QN_Principal.QN_Whatsapp_Acao_Texto (Ordem_Whatsapp_Acao, Texto) Values "
              "(1, 'Das 8h às 18h')"})
            c->executar(QString::fromUtf8(sql));
    }
    QProcess servico;
    servico.start(QStringLiteral(TALVORA_DAEMON), {QStringLiteral("--settings"), d.settings});
    ASSERT_EQ(d.comando({QStringLiteral("webhook"), QStringLiteral("set"), QStringLiteral("--url"),
                         QStringLiteral("http://127.0.0.1:") + QString::fromUtf8(porta)}),
              0);

    EXPECT_TRUE(d.aguardar({"evolution 5582999990003 \"Resp. a solicitação \"horario\" Das 8h às 18h\"",
                            "webhook: messages.update READ de"},
                           GetParam().esperaSegundos))
        << d.saidaSandbox.toStdString();
    // The read receipt's line is printed once the service answered it; give the row a moment to be read back.
    QSqlRecord linha;
    for (int i = 0; i < 50 && linha.value(QStringLiteral("Lida")).toInt() != 1; ++i) {
        QThread::msleep(100);
        const auto c = d.abrir();
        QSqlQuery q = c->executar(QStringLiteral(
            "Select ID_Sessao, Fone_Contato, Nome_Contato, Mensagem, Interpretar, Resposta, Data_Enviado, ID_Msg, "
            "ID_Msg_Recebida, Data_Entregue, Data_Lida, Lida, Erro From QN_Principal.QN_Whatsapp_Fila"));
        if (q.next())
            linha = q.record();
        EXPECT_FALSE(q.next()) << "one row only";
    }
    servico.terminate();
    ASSERT_TRUE(servico.waitForFinished(10000));
    const QByteArray registro = servico.readAllStandardError();
    EXPECT_EQ(servico.exitCode(), 0) << registro.toStdString();

    const auto texto = [&](const char* coluna) { return linha.value(QLatin1String(coluna)).toString(); };
    EXPECT_EQ(texto("ID_Sessao"), "5");
    EXPECT_EQ(texto("Fone_Contato"), "5582999990003@c.us");
    EXPECT_EQ(texto("Nome_Contato"), "Carla");
    EXPECT_EQ(texto("Mensagem"), "horario");
    EXPECT_EQ(texto("Interpretar"), "1");
    EXPECT_EQ(texto("Resposta"), QStringLiteral("Resp. a solicitação \"horario\"\n\nDas 8h às 18h"));
    EXPECT_EQ(texto("Erro"), "");
    EXPECT_TRUE(texto("ID_Msg").startsWith("3EB0")) << texto("ID_Msg").toStdString();
    EXPECT_FALSE(texto("ID_Msg_Recebida").isEmpty());
    EXPECT_FALSE(texto("Data_Enviado").isEmpty());
    EXPECT_FALSE(texto("Data_Entregue").isEmpty());
    EXPECT_FALSE(texto("Data_Lida").isEmpty());
    EXPECT_LE(texto("Data_Enviado"), texto("Data_Entregue"));
    EXPECT_LE(texto("Data_Entregue"), texto("Data_Lida"));
    EXPECT_EQ(texto("Lida"), "1") << registro.toStdString();
    EXPECT_FALSE(registro.contains("segredo-do-teste-0123"));
}

INSTANTIATE_TEST_SUITE_P(
    Ritmos, DaemonWebhookSandbox,
    ::testing::Values(Ritmo{"Rapido", "IntervaloFilaMs=500\nIntervaloInternetMs=300\nIntervaloInterpretarMs=300\n", 30},
                      // The timers at their default intervals (10 s to match, 10 s to send) with a real event loop.
                      Ritmo{"IntervalosPadrao", "", 90}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
