/*
 * Tests how interpreted commands from customers are answered through the sending gateway. Conversa
 * seeds branches, clients, contacts, geolocations and a product photo. Its receber inserts a
 * received message marked for interpretation, runs one validation tick and one dispatcher tick,
 * then moves the clock past the session pause. Its acao creates an action of a given type together
 * with its command word. The tests check which endpoint and body each answer produces (text,
 * location, contact, media). They also cover not-found answers, product-photo rows, the plain-text
 * form used on gateway "1", and a screen action that is refused.
 */
#include "app/ServicoTeste.h"

#include <QFile>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace talvora;
using teste::RespostaFalsa;
using teste::ServicoTeste;

namespace {

// A 201 reply whose key.id "3EB0CC" the tests expect to find stored in ID_Msg.
RespostaFalsa aceitaResposta() {
    return {201, R"({"key":{"remoteJid":"5582999990001@s.whatsapp.net","fromMe":true,"id":"3EB0CC"}})"};
}

Json corpoRespondido(const teste::RequisicaoRecebida& r) {
    return Json::parse(r.corpo.toStdString());
}

struct Conversa {
    // The gateway id is passed to ServicoTeste; "2" is the default, and one test uses "1" to get
    // text-only answers. Every request is answered with aceitaResposta unless a test replaces the
    // responder.
    explicit Conversa(const QString& gateway = QStringLiteral("2")) : t(gateway) {
        t.gateway.responder([](const auto&) { return aceitaResposta(); });
        // Seed data: branch 1 "Loja Centro" has coordinates, client 1 "Ana Souza" has a whatsapp
        // phone, client 2 "Caio" has coordinates in one combined field, and product 7 has a photo
        // at position 0.
        for (const char* sql : {
                 "Insert Into M7_Real.Filiais (Ordem, Nome) Values (1, 'Loja Centro'), (2, 'Loja Sul')",
                 "Insert Into QN_Principal.QN_Filial_Geolocalizacao (Ordem_Filial, Latitude, Longitude) Values "
                 "(1, '-9.6658', '-35.7353')",
                 "Insert Into M7_Real.Cli_For (Ordem, Codigo, Nome) Values (1, 11, 'Ana Souza'), (2, 12, 'Caio')",
                 "Insert Into M7_Real.Cli_For_Contatos (Ordem_Cli_For, Nome, Telefone) Values "
                 "(1, 'whatsapp', '(82) 99999-1234')",
                 "Insert Into QN_Principal.QN_CliFor_Geolocalizacao (Ordem_Cli_For, Latitude_Longitude) Values "
                 "(2, '-9.61, -35.71')",
                 "Insert Into M7_Real.Prod_Serv_Fotos (Ordem_Prod_Serv, Foto, Posicao) Values (7, "
                 "'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', "
                 "0)",
             })
            t.inst.conexao.executar(QString::fromUtf8(sql));
    }
    // A received command as the receiving gateway writes it, matched by one validation tick, then answered by one
    // dispatcher tick. Returns its Ordem.
    QString receber(const QString& mensagem) {
        // Interpretar = 1 marks the row as a command to match. It is dated 5 s before the clock
        // and left unscheduled.
        t.inst.conexao.executar(
            QStringLiteral(
                "Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Mensagem, Prioridade, "
                "Interpretar, Data_Solicitacao, Data_Agendado) Values ('1', '5582999990001@c.us', :m, 1, 1, :d, NULL)"),
            {{"m", mensagem}, {"d", t.inst.relogio.agora().addSecs(-5)}});
        // The row just inserted has the highest Ordem, which is what receber returns.
        const QString ordem =
            t.inst.valor(QStringLiteral("Select Max(Ordem) From QN_Principal.QN_Whatsapp_Fila")).toString();
        // Validation must run before the dispatcher tick, so that the tick finds the matched
        // command and answers it.
        t.servico->validaInterpretar().TimeValidaInterpretarTimer();
        t.tick();
        t.inst.relogio.avancar(60000); // past the session's pause
        return ordem;
    }
    // Inserts the action with its type letter, then links command ID 1 to it. Returns the action's
    // Ordem so callers can attach its text, file or screen detail rows.
    int acao(const char* tipo, const char* comando) {
        t.inst.conexao.executar(
            QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao (Tipo) Values ('%1')").arg(QLatin1String(tipo)));
        const int ordem = t.inst.valor(QStringLiteral("Select Max(Ordem) From QN_Principal.QN_Whatsapp_Acao")).toInt();
        t.inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao_Comando (ID, Comando, "
                                               "Ordem_Whatsapp_Acao) Values (1, '%1', %2)")
                                    .arg(QLatin1String(comando))
                                    .arg(ordem));
        return ordem;
    }
    ServicoTeste t;
};

TEST(RespostasInterpretadas, EveryAnswerReachesTheCustomerThroughTheEvolutionApi) {
    Conversa c;
    c.t.inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao_Texto (Ordem_Whatsapp_Acao, "
                                             "Texto) Values (%1, 'Abrimos às 8h')")
                                  .arg(c.acao("T", "HORARIO")));
    c.acao("L", "ONDE");
    c.acao("C", "VENDEDOR");
    c.acao("R", "SOU");

    const QString texto = c.receber(QStringLiteral("horario"));
    ASSERT_EQ(c.t.gateway.recebidas().size(), 1);
    EXPECT_EQ(c.t.gateway.ultima().alvo, "/message/sendText/loja");
    // A text answer quotes the request, adds a blank line, then gives the action's stored text.
    EXPECT_EQ(corpoRespondido(c.t.gateway.ultima())["text"], "Resp. a solicitação \"horario\"\n\nAbrimos às 8h");
    EXPECT_EQ(c.t.coluna(texto, QStringLiteral("ID_Msg")).toString(), QStringLiteral("3EB0CC"));

    // A branch first; a client's stored location when no branch has that name.
    const QString filial = c.receber(QStringLiteral("ONDE#centro"));
    // "centro" finds branch 1, "Loja Centro", and is sent back as the location name exactly as
    // typed. Rotina_Origem marks the row as Loc1.
    EXPECT_EQ(c.t.gateway.ultima().alvo, "/message/sendLocation/loja");
    const Json local = corpoRespondido(c.t.gateway.ultima());
    EXPECT_EQ(local["number"], "5582999990001");
    EXPECT_EQ(local["name"], "centro");
    EXPECT_DOUBLE_EQ(local["latitude"].get<double>(), -9.6658);
    EXPECT_DOUBLE_EQ(local["longitude"].get<double>(), -35.7353);
    EXPECT_EQ(c.t.coluna(filial, QStringLiteral("Rotina_Origem")).toString(), QStringLiteral("Loc1"));
    EXPECT_FALSE(c.t.coluna(filial, QStringLiteral("Data_Enviado")).isNull());
    // No branch is named Caio, so client 2's stored "-9.61, -35.71" is split to give latitude
    // -9.61.
    c.receber(QStringLiteral("ONDE#Caio"));
    EXPECT_DOUBLE_EQ(corpoRespondido(c.t.gateway.ultima())["latitude"].get<double>(), -9.61);

    c.receber(QStringLiteral("VENDEDOR#souza"));
    EXPECT_EQ(c.t.gateway.ultima().alvo, "/message/sendContact/loja");
    // "(82) 99999-1234" becomes "5582999991234": the digits only, with 55 in front.
    EXPECT_EQ(corpoRespondido(c.t.gateway.ultima())["contact"],
              Json::parse(R"([{"fullName":"Ana Souza","wuid":"5582999991234","phoneNumber":"5582999991234"}])"));

    // Norte and Zeca match nothing and fail with a reason, sending nothing. SOU from a number that
    // is not a client is answered in text and marked sent. Only that one request is added.
    const int antes = int(c.t.gateway.recebidas().size());
    const QString semLocal = c.receber(QStringLiteral("ONDE#Norte"));
    const QString semContato = c.receber(QStringLiteral("VENDEDOR#Zeca"));
    const QString naoCliente = c.receber(QStringLiteral("SOU"));
    EXPECT_EQ(c.t.coluna(semLocal, QStringLiteral("Erro")).toString(),
              QStringLiteral("Erro localização não encontrada para \"Norte\""));
    EXPECT_EQ(c.t.coluna(semContato, QStringLiteral("Erro")).toString(),
              QStringLiteral("Erro contato não encontrado para \"Zeca\""));
    ASSERT_EQ(c.t.gateway.recebidas().size(), antes + 1) << "only the not-found answer goes out";
    EXPECT_EQ(corpoRespondido(c.t.gateway.ultima())["text"],
              "Erro: Cadastro não localizada, favor entrar em contato com a loja.");
    EXPECT_FALSE(c.t.coluna(naoCliente, QStringLiteral("Data_Enviado")).isNull());
}

TEST(RespostasInterpretadas, ProductPhotosAndFileAnswersGoOutAsMedia) {
    Conversa c;
    QTemporaryDir pasta;
    const QString catalogo = teste::gravarArquivo(pasta, QStringLiteral("catalogo.pdf"), QByteArray("%PDF-1.4 x"));
    c.t.inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao_Arquivo (Ordem_Whatsapp_Acao, "
                                             "Caminho_Arquivo) Values (:a, :c)"),
                              {{"a", c.acao("A", "CATALOGO")}, {"c", catalogo}});
    c.receber(QStringLiteral("CATALOGO"));
    // A file action sends the file with just the quoted request as caption, under the file's own
    // name.
    EXPECT_EQ(c.t.gateway.ultima().alvo, "/message/sendMedia/loja");
    EXPECT_EQ(corpoRespondido(c.t.gateway.ultima())["caption"], "Resp. a solicitação \"CATALOGO\"");
    EXPECT_EQ(corpoRespondido(c.t.gateway.ultima())["fileName"], "catalogo.pdf");

    // The ERP's photo rows: the photo of the product at the position in Filtro, with the row's text.
    const QString foto =
        c.t.enfileirar(QStringLiteral("QN_1"), QStringLiteral("5582999990001@c.us"), QStringLiteral("Nossa caneta"));
    const QString semFoto =
        c.t.enfileirar(QStringLiteral("QN_1"), QStringLiteral("5582999990001@c.us"), QStringLiteral("Outro"));
    c.t.inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set ID_Relatorio = 0, "
                                             "Ordem_Registro = 7, Filtro = '0' Where Ordem = ") +
                              foto);
    c.t.inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set ID_Relatorio = 0, "
                                             "Ordem_Registro = 8, Filtro = '0', Data_Agendado = :d Where Ordem = ") +
                                  semFoto,
                              {{"d", c.t.inst.relogio.agora().addSecs(-30)}});
    c.t.tick();
    const Json imagem = corpoRespondido(c.t.gateway.ultima());
    EXPECT_EQ(imagem["mediatype"], "image");
    EXPECT_EQ(imagem["caption"], "Nossa caneta");
    EXPECT_EQ(imagem["fileName"], "foto.png");
    // The decoded media must start with the PNG signature.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(imagem["media"].get<std::string>())).left(4),
              QByteArray("\x89PNG"));
    EXPECT_FALSE(c.t.coluna(foto, QStringLiteral("Data_Enviado")).isNull());
    // A second tick, one minute later, handles the row for the product that has no photo.
    c.t.inst.relogio.avancar(60000);
    c.t.tick();
    EXPECT_EQ(c.t.coluna(semFoto, QStringLiteral("Erro")).toString(), QStringLiteral("Erro produto sem foto"));
}

// Gateway "1" accepts with 200 and takes answers as a plain body. A location is sent as "latitude,
// longitude", and a contact as "name: phone" with the phone as stored. Exactly two requests
// result.
TEST(RespostasInterpretadas, TheTicketSystemGetsLocationsAndContactsAsText) {
    Conversa c(QStringLiteral("1"));
    c.t.gateway.responder([](const auto&) { return RespostaFalsa{200, R"({"message":"ok"})"}; });
    c.acao("L", "ONDE");
    c.acao("C", "VENDEDOR");
    c.receber(QStringLiteral("ONDE#Centro"));
    EXPECT_EQ(corpoRespondido(c.t.gateway.ultima())["body"], "-9.6658, -35.7353");
    c.receber(QStringLiteral("VENDEDOR#Ana"));
    EXPECT_EQ(corpoRespondido(c.t.gateway.ultima())["body"], "Ana Souza: (82) 99999-1234");
    EXPECT_EQ(c.t.gateway.recebidas().size(), 2);
}

TEST(RespostasInterpretadas, ScreenActionsAnswerThroughTheServicesOwnScreenModule) {
    Conversa c;
    // A T92 action for branch 1, with message 'Aprovada' and order ids 1 and 2 for the waiting and
    // new states.
    c.t.inst.conexao.executar(
        QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao_Telas (Ordem_Whatsapp_Acao, Ordem_Filial, "
                       "Mensagem, Ordem_OS_Aguardando, Ordem_OS_Novo) Values (%1, 1, 'Aprovada', 1, 2)")
            .arg(c.acao("T92", "OS")));
    // No message waits for this customer's answer, so the command is refused in words, not failed.
    const QString ordem = c.receber(QStringLiteral("OS#12"));
    ASSERT_EQ(c.t.gateway.recebidas().size(), 1);
    EXPECT_EQ(corpoRespondido(c.t.gateway.ultima())["text"], "Comando não aceito");
    // The refusal leaves Erro empty, because the row is answered rather than failed.
    EXPECT_EQ(c.t.coluna(ordem, QStringLiteral("Erro")).toString(), QString());
}

} // namespace
