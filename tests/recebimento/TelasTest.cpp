/*
 * Covers the screen destinations. Destination 7 stores a delivery receipt image for a sale found
 * by order, sequence or invoice, and destination 8 adds a photo and a comment to a card found by
 * number. Retorna_Resposta_Tela92 moves a waiting service order when a pending queue message is
 * answered. Failures are forced with triggers that raise on insert or update, and the tests check
 * what is kept, what is warned and what the customer is answered.
 */
#include "BancoRecebimento.h"

#include "comum/Erro.h"

using namespace talvora;

namespace {

using Telas = teste::BancoRecebimento;

TEST_F(Telas, ADeliveryReceiptIsFoundByOrderSequenceOrInvoiceAmongSalesOnly) {
    struct Caso {
        const char* campo;
        const char* filtro;
        int filial;
        const char* movimento; // empty when nothing may be stored
    } casos[] = {
        {"Ordem", "71", 1, "71"}, // any branch; the receipt keeps the configured one
        {"Sequencia", "500", 1, "70"}, {"Sequencia", "500", 2, "71"},
        {"Sequencia", "502", 2, "73"},                          // 'vef ' is VEF, as SQL Server compares
        {"Nota", "9002", 2, "71"},     {"Nota", "9002", 1, ""}, // the invoice of another branch
        {"Sequencia", "501", 1, ""},                            // a quote, not a sale
        {"Ordem", "72", 1, ""},        {"Codigo", "500", 1, ""},
        {"Sequencia", "500", 3, ""}, // no such branch
    };
    int ordem = 800;
    for (const auto& c : casos) {
        executar({"Delete From QN_Principal.QN_Whatsapp_Acao_Base64_Receber", "Delete From QN_Principal.QN_90_Canhoto",
                  "Delete From M7_Docs.Documentos", "Delete From M7_Real.Documento_Funcionarios"});
        // Destination 7 uses the case's search field and branch; for example, Sequencia 500 finds
        // sale 70 in branch 1 and sale 71 in branch 2.
        configurar(7, QLatin1String(c.campo), c.filial);
        const QString conteudo = teste::imagemBase64("JPEG");
        receber(++ordem, QLatin1String(c.filtro), QStringLiteral("image/jpeg"), conteudo, QStringLiteral("canhoto"));
        const QString rotulo = QStringLiteral("%1 %2 filial %3").arg(c.campo, c.filtro).arg(c.filial);
        EXPECT_EQ(gravar(ordem), QStringLiteral("Recebido!")) << rotulo.toStdString();
        const QString movimento = QLatin1String(c.movimento);
        // An empty expected movement means nothing may be stored: the staged file stays and
        // neither table gets a row.
        if (movimento.isEmpty()) {
            EXPECT_EQ(staging(ordem), 1) << rotulo.toStdString();
            EXPECT_EQ(contar("QN_Principal.QN_90_Canhoto") + contar("M7_Docs.Documentos"), 0) << rotulo.toStdString();
            continue;
        }
        EXPECT_EQ(staging(ordem), 0) << rotulo.toStdString();
        // One receipt row carries the configured branch, the filter as Pedido, the content, the
        // sender's name and phone from the queue row, the queue's timestamp and the movement that
        // was found.
        EXPECT_EQ(linhas("Select Ordem_Filial, Pedido, Arquivo, Nome_Fone, Data_Hora, Ordem_Movimento "
                         "From QN_Principal.QN_90_Canhoto"),
                  QStringList({QStringLiteral("%1|%2|%3|Ana 5582999990001@c.us|2026-12-14 09:30:00.000|%4")
                                   .arg(c.filial)
                                   .arg(QLatin1String(c.filtro), conteudo, movimento)}))
            << rotulo.toStdString();
        // The same image is also stored as a document of that movement, titled 'canhoto', named by
        // the title plus the subtype, and owned by 1.
        EXPECT_EQ(
            linhas("Select D.Ordem_Movimento, D.Titulo, D.Nome_Arquivo, D.Arquivo, F.Dono "
                   "From M7_Docs.Documentos D Join M7_Real.Documento_Funcionarios F On F.Ordem_Documento = D.Ordem"),
            QStringList({movimento + "|canhoto|canhotojpeg|" + conteudo + "|1"}))
            << rotulo.toStdString();
    }
}

TEST_F(Telas, ACardPhotoAddsAJpegImageAndTheCommentByteForByte) {
    configurar(8, QStringLiteral("Numero"));
    // A PNG with transparent parts reaches the card as a JPEG, the transparent parts white.
    receber(900, QStringLiteral("77"), QStringLiteral("image/png"), teste::imagemBase64("PNG", true));
    EXPECT_EQ(gravar(900), QStringLiteral("Recebido!"));
    EXPECT_EQ(staging(900), 0);
    // Two comments are written for record 77 on screen 132, subscreen 2, user 0: first the file
    // row, named Print with extension jpeg and no text, then the text row with the sender's
    // details and no file.
    EXPECT_EQ(linhas("Select Existe_Arquivo, Nome_Arquivo, Extensao_Arquivo, Ordem_Registro, Ordem_Usuario, Tela, "
                     "SubTela, Comentario From QN_Principal.QN_Comentarios Order By Ordem"),
              QStringList({"1|Print|jpeg|77|0|132|2|<null>",
                           "0|<null>|<null>|77|0|132|2|*Foto recebida via Whatsapp* \r\n\r\nAgendamento Numero: 77\r\n"
                           "Enviado por: Ana\r\nFone: 5582999990001@c.us"}));
    const QByteArray jpeg =
        inst.valor("Select Arquivo From QN_Principal.QN_Comentarios Where Existe_Arquivo = 1").toByteArray();
    // FF D8 FF is the start-of-image marker that every JPEG begins with.
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF"));
    QImage imagem;
    ASSERT_TRUE(imagem.loadFromData(jpeg, "JPEG"));
    EXPECT_EQ(imagem.size(), QSize(8, 6));
    // The centre pixel must come out near white, with a gray level above 240 on the 0 to 255
    // scale.
    EXPECT_GT(qGray(imagem.pixel(4, 3)), 240);
    EXPECT_TRUE(avisos.textos.isEmpty());
}

TEST_F(Telas, ACardStoresNothingForAnotherSearchOrContentThatIsNoPicture) {
    // With Ordem as the search field no card is stored, and the staging row stays.
    configurar(8, QStringLiteral("Ordem"));
    receber(910, QStringLiteral("77"));
    EXPECT_EQ(gravar(910), QStringLiteral("Recebido!"));
    EXPECT_EQ(staging(910), 1);

    executar({"Delete From QN_Principal.QN_Whatsapp_Acao_Base64_Receber"});
    configurar(8, QStringLiteral("Numero"));
    // A well-formed base64 text and a text that is not base64 at all must each throw Erro and keep
    // the staging row.
    for (const char* arquivo : {"SGVsbG8sIG11bmRvIQ==", "@@@"}) {
        // Both queue tables are cleared each round so that queue order 911 can be staged again.
        executar({"Delete From QN_Principal.QN_Whatsapp_Fila", "Delete From QN_Principal.QN_Whatsapp_Fila_Base64"});
        receber(911, QStringLiteral("77"), QStringLiteral("image/jpeg"), QLatin1String(arquivo));
        EXPECT_THROW(gravar(911), Erro) << arquivo;
        EXPECT_EQ(staging(911), 1) << arquivo;
    }
    EXPECT_EQ(contar("QN_Principal.QN_Comentarios"), 0);
}

TEST_F(Telas, ACardInsertThatFailsIsShownAndTheOtherRowStillCounts) {
    configurar(8, QStringLiteral("Numero"));
    // The trigger refuses only the file row, so the text row still goes in.
    executar({"Create Trigger QN_Principal.falha Before Insert On QN_Comentarios When New.Existe_Arquivo = 1 "
              "Begin Select Raise(Fail, 'imagem recusada'); End"});
    receber(920, QStringLiteral("77"));
    EXPECT_EQ(gravar(920), QStringLiteral("Recebido!"));
    EXPECT_EQ(staging(920), 0);
    EXPECT_EQ(linhas("Select Existe_Arquivo From QN_Principal.QN_Comentarios"), QStringList({"0"}));
    // The refusal surfaces as one warning that starts with 'Erro: ', carries the trigger's text
    // and shows an error icon. The customer is still answered, and staging is cleared because one
    // row was stored.
    ASSERT_EQ(avisos.textos.size(), 1);
    EXPECT_TRUE(avisos.textos.first().startsWith(QStringLiteral("Erro: ")));
    EXPECT_TRUE(avisos.textos.first().contains(QLatin1String("imagem recusada")));
    EXPECT_EQ(avisos.icones.front(), Avisos::Icone::Erro);

    // Both refused: nothing stored, the staging row stays, the customer still gets the answer.
    executar({"Drop Trigger QN_Principal.falha", "Create Trigger QN_Principal.falha Before Insert On QN_Comentarios "
                                                 "Begin Select Raise(Fail, 'recusado'); End"});
    receber(921, QStringLiteral("78"));
    EXPECT_EQ(gravar(921), QStringLiteral("Recebido!"));
    EXPECT_EQ(staging(921), 1);
    // Two more warnings, one per refused insert, make three in all; the single comment is still
    // the one from order 920.
    EXPECT_EQ(avisos.textos.size(), 3);
    EXPECT_EQ(contar("QN_Principal.QN_Comentarios"), 1);
}

struct Tela92Test : teste::BancoRecebimento {
    void SetUp() override {
        teste::BancoRecebimento::SetUp();
        // Action 7 of branch 1 answers 'OS aprovada' and moves orders from status 4 to 6; queue
        // row 950 is a pending message that requires a command reply.
        executar({"Insert Into QN_Principal.QN_Whatsapp_Acao_Telas (Ordem_Whatsapp_Acao, Ordem_Filial, Mensagem, "
                  "Ordem_OS_Aguardando, Ordem_OS_Novo) Values (7, 1, 'OS aprovada', 4, 6)",
                  "Insert Into QN_Principal.QN_Whatsapp_Fila (Ordem, Fone_Contato, Mensagem, Obrigar_Comando_Resposta) "
                  "Values (950, '5582999990001@c.us', 'Aprova o orçamento?', 1)"});
    }
    QString responder(const char* acao, const char* ordemServico) {
        // Queue row 960 answers; an empty service order also passes no pending message, otherwise
        // row 950 is the pending one.
        return recebimento.Retorna_Resposta_Tela92(QStringLiteral("960"), QLatin1String(acao),
                                                   QLatin1String(ordemServico),
                                                   *ordemServico ? QStringLiteral("950") : QString());
    }
    QStringList situacoes() {
        return linhas("Select Ordem || ':' || Ordem_Situacao_OS From M7_Real.Movimento_Ordem_Servico Order By Ordem");
    }
    // Null until a reply is accepted, then the new status key.
    QVariant marca() { return inst.valor("Select Ordem_Comando From QN_Principal.QN_Whatsapp_Fila Where Ordem = 950"); }
};

TEST_F(Tela92Test, AWaitingOrderMovesOncePerPendingMessage) {
    const QStringList antes = situacoes();
    struct Caso {
        const char* acao;
        const char* ordemServico;
        const char* resposta;
    } recusas[] = {
        {"8", "80", ""},                   // no configuration row
        {"7", "", "Comando não aceito"},   // no pending message
        {"7", "81", "Comando não aceito"}, // another branch
        {"7", "82", "Comando não aceito"}, // cancelled
        {"7", "83", "Comando não aceito"}, // another status
        {"7", "99", "Comando não aceito"}, // no such order
    };
    for (const auto& c : recusas)
        EXPECT_EQ(responder(c.acao, c.ordemServico), QString::fromUtf8(c.resposta)) << c.ordemServico;
    // No refusal changed any order or marked the pending row.
    EXPECT_EQ(situacoes(), antes);
    EXPECT_TRUE(marca().isNull());

    EXPECT_EQ(responder("7", "80"), QStringLiteral("OS aprovada"));
    EXPECT_EQ(situacoes(), QStringList({"80:6", "81:4", "82:4", "83:5"}));
    // The pending row is marked with the new status key.
    EXPECT_EQ(marca().toInt(), 6);
    EXPECT_EQ(responder("7", "80"), QStringLiteral("Comando não aceito"));
}

TEST_F(Tela92Test, AFailedMarkLeavesTheOrderWaiting) {
    executar({"Create Trigger QN_Principal.falha Before Update On QN_Whatsapp_Fila "
              "Begin Select Raise(Fail, 'marca recusada'); End"});
    // The mark cannot be written, so the reply throws Erro and order 80 stays at status 4.
    EXPECT_THROW(responder("7", "80"), Erro);
    EXPECT_EQ(situacoes().first(), QStringLiteral("80:4"));
    executar({"Drop Trigger QN_Principal.falha"});
    // Once the trigger is dropped the same reply succeeds, so the failed attempt left nothing that
    // blocks it.
    EXPECT_EQ(responder("7", "80"), QStringLiteral("OS aprovada"));
}

} // namespace
