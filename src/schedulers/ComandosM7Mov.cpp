#include "schedulers/ComandosM7Mov.h"

#include "db/DataHora.h"

#include <QStringList>

namespace talvora::ComandosM7Mov {
namespace {

// The queue columns the schedulers fill, in the order of Enviar_Whatsapp_Fila's arguments; each is bound
// under its own name.
const QStringList& colunasFila() {
    static const QStringList colunas{QStringLiteral("ID_Sessao"),      QStringLiteral("ID_Msg"),
                                     QStringLiteral("Data_Agendado"),  QStringLiteral("Ordem_Usuario"),
                                     QStringLiteral("Fone_Contato"),   QStringLiteral("Nome_Contato"),
                                     QStringLiteral("Mensagem"),       QStringLiteral("Resposta"),
                                     QStringLiteral("ID_Relatorio"),   QStringLiteral("Rotina_Origem"),
                                     QStringLiteral("Ordem_Registro"), QStringLiteral("Filtro"),
                                     QStringLiteral("Prioridade"),     QStringLiteral("Ordem_Filial_Logado")};
    return colunas;
}

} // namespace

QString selecaoAgendar(const Conexao& conexao, const QString& rotina) {
    return conexao.sql(
        QStringLiteral(
            " Set DateFormat dmy;  Select Data_Hora, Prioridade From  QN_Principal..QN_Whatsapp_Auto_Agendar "
            " Where Rotina_Origem = '%1'  and Data_Hora is not null ")
            .arg(rotina),
        QStringLiteral(" Select Data_Hora, Prioridade From  QN_Principal.QN_Whatsapp_Auto_Agendar "
                       " Where Rotina_Origem = '%1' COLLATE SQLSERVER  and Data_Hora is not null ")
            .arg(rotina));
}

QString selecaoVendas(const Conexao& conexao, bool comRelatorio) {
    // The watermark is the latest sale read, so a sale must compare equal to the watermark taken from it.
    // SQL Server: the watermark column is a datetime (1/300 s steps), while the value read comes back with
    // milliseconds and may be bound as a finer type, which would compare below the sale and queue it again on
    // every pass. Both sides, and the value read, are therefore taken at datetime's own precision.
    // The embedded database compares and returns the dates in one normalised text form: a date the ERP wrote
    // without milliseconds, with more digits or with a 'T' still compares as the same date.
    const QString financeiroSqlServer = QStringLiteral("Cast(M.Data_Efetivado_Financeiro As DateTime)");
    const QString financeiroEmbutido = QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', M.Data_Efetivado_Financeiro)");
    const QString colunas = QStringLiteral(" Select A.Ordem_Filial, A.ID, A.Mensagem, %1 Ct.Telefone, C.Nome, "
                                           " M.Ordem Ordem_Registro, %2 Data_Efetivado_Financeiro ")
                                .arg(comRelatorio ? QStringLiteral("A.ID_Relatorio,") : QString(),
                                     conexao.sql(financeiroSqlServer, financeiroEmbutido));
    // Sales dated ahead of the server's clock wait for their time: the watermark follows the sales read, and
    // one post-dated sale would otherwise carry it past every sale posted before that date.
    return colunas +
           conexao.sql(QStringLiteral(" From QN_Principal..QN_Whatsapp_Auto_Agendar_M7Mov A "
                                      " Inner Join M7_Real..Movimento M "
                                      "   On M.Ordem_Filial = A.Ordem_Filial and M.Ordem_Operacao = A.Ordem_Operacao "
                                      " Inner Join M7_Real..Cli_For C On C.Ordem = M.Ordem_Cli_For "
                                      " Inner Join M7_Real..Cli_For_Contatos Ct "
                                      "   On Ct.Ordem_Cli_For = C.Ordem and Upper(Ct.Nome) = 'WHATSAPP' "
                                      " Where A.Modo = 1 and %1 > Cast(:Data_Hora As DateTime) "
                                      "   and M.Data_Efetivado_Financeiro <= GetDate() ")
                           .arg(financeiroSqlServer),
                       QStringLiteral(" From QN_Principal.QN_Whatsapp_Auto_Agendar_M7Mov A "
                                      " Inner Join M7_Real.Movimento M "
                                      "   On M.Ordem_Filial = A.Ordem_Filial and M.Ordem_Operacao = A.Ordem_Operacao "
                                      " Inner Join M7_Real.Cli_For C On C.Ordem = M.Ordem_Cli_For "
                                      " Inner Join M7_Real.Cli_For_Contatos Ct "
                                      "   On Ct.Ordem_Cli_For = C.Ordem and Ct.Nome = 'WHATSAPP' COLLATE SQLSERVER "
                                      " Where A.Modo = 1 and %1 > strftime('%Y-%m-%d %H:%M:%f', :Data_Hora) "
                                      "   and %1 <= strftime('%Y-%m-%d %H:%M:%f', GetDate()) ")
                           .arg(financeiroEmbutido));
}

QString atualizacaoMarca(const Conexao& conexao, const QString& rotina, const QDateTime& marca) {
    return conexao.sql(QStringLiteral(" Set DateFormat dmy;  Update QN_Principal..QN_Whatsapp_Auto_Agendar "
                                      " Set Data_Hora = '%1'  Where Rotina_Origem = '%2' ")
                           .arg(marca.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz")), rotina),
                       QStringLiteral(" Update QN_Principal.QN_Whatsapp_Auto_Agendar "
                                      " Set Data_Hora = '%1'  Where Rotina_Origem = '%2' COLLATE SQLSERVER ")
                           .arg(textoDataHora(marca), rotina));
}

QString selecaoMensagem(const Conexao& conexao) {
    return conexao.sql(
        QStringLiteral(" Set dateformat dmy;  Declare @Ordem_Registro int = :Ordem_Registro; "
                       " Select F.Nome NOME_LOJA, M.SEQUENCIA SEQUENCIA, "
                       "   FORMAT(M.Preco_Final_Somado, 'C', 'pt-BR') VALOR_MOVIMENTO, C.Nome NOME_CLIENTE, "
                       "   FORMAT(M.Data_Efetivado_Financeiro, 'dd/MM/yyyy HH:mm:ss') DATA_FINANCEIRO, "
                       "   FORMAT(M.Data_Efetivado_Estoque, 'dd/MM/yyyy HH:mm:ss') DATA_ESTOQUE "
                       " From M7_Real..Movimento M "
                       " Inner Join M7_Real..Cli_For C On C.Ordem = M.Ordem_Cli_For "
                       " Inner Join M7_Real..Filiais F On F.Ordem = M.Ordem_Filial "
                       " Where M.Ordem = @Ordem_Registro "),
        QStringLiteral(" Select F.Nome NOME_LOJA, M.SEQUENCIA SEQUENCIA, "
                       "   M.Preco_Final_Somado VALOR_MOVIMENTO, C.Nome NOME_CLIENTE, "
                       "   M.Data_Efetivado_Financeiro DATA_FINANCEIRO, M.Data_Efetivado_Estoque DATA_ESTOQUE "
                       " From M7_Real.Movimento M "
                       " Inner Join M7_Real.Cli_For C On C.Ordem = M.Ordem_Cli_For "
                       " Inner Join M7_Real.Filiais F On F.Ordem = M.Ordem_Filial "
                       " Where M.Ordem = :Ordem_Registro "));
}

QString insercaoFila(const Conexao& conexao) {
    const QString colunas = colunasFila().join(QStringLiteral(", "));
    const QString valores = QLatin1Char(':') + colunasFila().join(QStringLiteral(", :"));
    return conexao.sql(QStringLiteral(" Set DateFormat dmy; Insert Into QN_Principal..QN_Whatsapp_Fila "),
                       QStringLiteral(" Insert Into QN_Principal.QN_Whatsapp_Fila ")) +
           QStringLiteral(" (%1)  Values (%2) ").arg(colunas, valores);
}

QString contagemConfiguracao(const Conexao& conexao) {
    return conexao.sql(
        QStringLiteral(
            " Select Count(Ordem) Total From  QN_Principal..QN_Whatsapp_Auto_Agendar_M7Mov  Where Modo = 1 "),
        QStringLiteral(
            " Select Count(Ordem) Total From  QN_Principal.QN_Whatsapp_Auto_Agendar_M7Mov  Where Modo = 1 "));
}

QString selecaoInativoM7Mov2(const Conexao& conexao) {
    return conexao.sql(
        QStringLiteral(" Select Inativo From  QN_Principal..QN_Whatsapp_Auto_Agendar  Where Rotina_Origem = 'M7Mov2'"),
        QStringLiteral(" Select Inativo From  QN_Principal.QN_Whatsapp_Auto_Agendar "
                       " Where Rotina_Origem = 'M7Mov2' COLLATE SQLSERVER"));
}

} // namespace talvora::ComandosM7Mov
