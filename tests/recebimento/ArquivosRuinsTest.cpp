/*
 * Tests how RecebimentoArquivos handles bad received files: text that is not base64, a type
 * without a slash, a missing staging row, and a database failure midway through storing. Each
 * store runs as the processor does: describe the row, then store it. A failure raises Erro, the
 * staging row stays so the row can be retried, and the seeded ERP rows stay as they were. Once the
 * fault has passed, the same row stores its file exactly once.
 */
#include "BancoRecebimento.h"

#include "comum/Erro.h"

using namespace talvora;

namespace {

using ArquivosRuins = teste::BancoRecebimento;

TEST_F(ArquivosRuins, GarbageBase64FailsWithItsReasonAndNeverReplacesAStoredFile) {
    // Each pair is a destination index and a filter value that exists in the fixture's seeded
    // data.
    const std::pair<int, const char*> destinos[] = {{0, "124"}, {1, "11"}, {4, "12"}, {7, "500"}};
    for (const auto& [destino, filtro] : destinos) {
        // Clearing the action table keeps a single action 9 per pass, so configurar can insert it
        // again.
        executar({"Delete From QN_Principal.QN_Whatsapp_Acao_Base64_Receber"});
        configurar(destino, QStringLiteral("Sequencia"));
        // A different queue row per destination, so each staging count refers to one pass only.
        const int ordem = 500 + destino;
        receber(ordem, QLatin1String(filtro), QStringLiteral("image/jpeg"), QStringLiteral("isto não é base64 %%"));
        try {
            gravar(ordem);
            ADD_FAILURE() << "no error for destination " << destino;
        } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("Arquivo recebido na fila %1 não está em base64 válido").arg(ordem));
        }
        // The staging row remains after the failure, so the row can be tried again.
        EXPECT_EQ(staging(ordem), 1) << destino;
    }
    // The client photo seeded by the fixture is the only one left, unchanged by any pass.
    EXPECT_EQ(linhas("Select Ordem, Foto From M7_Real.Cli_For_Fotos"), QStringList({"60|QkJC"}));
    EXPECT_EQ(contar("M7_Docs.Documentos") + contar("QN_Principal.QN_90_Canhoto"), 0);
}

TEST_F(ArquivosRuins, ATypeWithoutSlashCannotBeReadAndAMissingStagingRowDescribesNothing) {
    receber(600, QStringLiteral("123"), QStringLiteral("imagem"));
    // A type without '/' cannot be split into format and extension, so the description throws
    // Erro.
    EXPECT_THROW(recebimento.Retorna_Dados_Fila_Base64(QStringLiteral("600")), Erro);
    // A row with no staging data does not throw: Resultado is false and every field is empty.
    const TValoresBase nenhum = recebimento.Retorna_Dados_Fila_Base64(QStringLiteral("601"));
    EXPECT_FALSE(nenhum.Resultado);
    EXPECT_TRUE(nenhum.Tipo.isEmpty() && nenhum.Nome.isEmpty() && nenhum.Formato.isEmpty() &&
                nenhum.Extensao.isEmpty());
    receber(602, QStringLiteral("123"), QStringLiteral("application/vnd.ms-excel/x"), QStringLiteral("QUFB"),
            QStringLiteral("planilha"));
    const TValoresBase valores = recebimento.Retorna_Dados_Fila_Base64(QStringLiteral("602"));
    EXPECT_TRUE(valores.Resultado);
    // The type is split at its first '/': the format is what comes before, the extension is all
    // the rest, later slashes included.
    EXPECT_EQ(valores.Formato, QStringLiteral("application"));
    EXPECT_EQ(valores.Extensao, QStringLiteral("vnd.ms-excel/x"));
    EXPECT_EQ(valores.Nome, QStringLiteral("planilha"));
}

// A database failure in the middle of storing leaves nothing half done: no document without its owner row,
// no file stored while its staging row stays (it would be stored again when the row is tried again).
TEST_F(ArquivosRuins, AFailureHalfwayStoresNothingAndKeepsTheStagingRow) {
    // The triggers make an insert into the employee documents fail, or make the delete of the
    // staging row fail after the file has been written.
    struct Caso {
        int destino;
        const char* filtro;
        const char* gatilho;
    } casos[] = {
        {4, "11",
         "Create Trigger M7_Real.falha Before Insert On Documento_Funcionarios "
         "Begin Select Raise(Fail, 'falha simulada'); End"},
        {7, "500",
         "Create Trigger M7_Real.falha Before Insert On Documento_Funcionarios "
         "Begin Select Raise(Fail, 'falha simulada'); End"},
        {0, "124",
         "Create Trigger QN_Principal.falha Before Delete On QN_Whatsapp_Fila_Base64 "
         "Begin Select Raise(Fail, 'falha simulada'); End"},
    };
    int ordem = 700;
    for (const auto& c : casos) {
        // Runs in order: clear the previous action, then create this case's trigger.
        executar({"Delete From QN_Principal.QN_Whatsapp_Acao_Base64_Receber", c.gatilho});
        configurar(c.destino, QStringLiteral("Sequencia"));
        receber(++ordem, QLatin1String(c.filtro));
        try {
            gravar(ordem);
            ADD_FAILURE() << "no error for destination " << c.destino;
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QLatin1String("falha simulada"))) << e.mensagem().toStdString();
        }
        EXPECT_EQ(staging(ordem), 1) << c.destino;
        // Drops the trigger after each case, so the next case only meets its own; If Exists covers
        // the schema that had none.
        executar({"Drop Trigger If Exists M7_Real.falha", "Drop Trigger If Exists QN_Principal.falha"});
    }
    EXPECT_EQ(contar("M7_Docs.Documentos") + contar("M7_Real.Documento_Funcionarios"), 0);
    EXPECT_EQ(contar("QN_Principal.QN_90_Canhoto"), 0);
    // The product photo inserted before the failed staging delete was rolled back, leaving only
    // the seeded one.
    EXPECT_EQ(inst.valor("Select Count(*) From M7_Real.Prod_Serv_Fotos Where Ordem_Prod_Serv = 2").toInt(), 1);
    // Once the fault has passed, the same row stores its file once.
    EXPECT_EQ(gravar(ordem), QStringLiteral("Recebido!"));
    EXPECT_EQ(staging(ordem), 0);
    EXPECT_EQ(inst.valor("Select Count(*) From M7_Real.Prod_Serv_Fotos Where Ordem_Prod_Serv = 2").toInt(), 2);
}

// The answer is the message configured for action 4; an action with no configuration gives an
// empty string.
TEST_F(ArquivosRuins, AnImageAnswerIsTheConfiguredTextOrNothing) {
    executar({"Insert Into QN_Principal.QN_Whatsapp_Acao_Base64_Enviar (Ordem_Whatsapp_Acao, Script, Mensagem) "
              "Values (4, 'Select 1', 'Imagem recebida, obrigado!')"});
    EXPECT_EQ(recebimento.Retorna_Resposta_Base64_Enviar(QStringLiteral("1"), QStringLiteral("4")),
              QStringLiteral("Imagem recebida, obrigado!"));
    EXPECT_EQ(recebimento.Retorna_Resposta_Base64_Enviar(QStringLiteral("1"), QStringLiteral("5")), QString());
}

} // namespace
