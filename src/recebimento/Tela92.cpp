/*
 * Answers a screen-92 action in three steps: it reads the action's configuration (branch, reply,
 * waiting status, new status), checks that the pending service order is open, belongs to that
 * branch and stands at the waiting status, and then moves the order and marks the pending queue
 * row inside one Transacao. Each statement goes through conexao_.sql with a SQL Server text and an
 * embedded-database text, which differ only in the schema separator and in top 1 against Limit 1.
 */
#include "recebimento/Tela92.h"

#include "db/Transacao.h"

namespace talvora {

QString Tela92::Retorna_Resposta_Tela92(const QString& /*pOrdem_Fila*/, const QString& pOrdem_Whatsapp_Acao,
                                        const QString& Ordem_Registro_Pendente, const QString& Ordem_Fila_Pendente) {
    // With several configuration rows for the action, only the first one returned is used.
    QSqlQuery tela = conexao_.executar(
        conexao_.sql(QStringLiteral(" Select top 1 Ordem_Filial, Mensagem, Ordem_OS_Aguardando, Ordem_OS_Novo "
                                    " From QN_Principal..QN_Whatsapp_Acao_Telas "
                                    " Where Ordem_Whatsapp_Acao = :pOrdem_Whatsapp_Acao "),
                     QStringLiteral(" Select Ordem_Filial, Mensagem, Ordem_OS_Aguardando, Ordem_OS_Novo "
                                    " From QN_Principal.QN_Whatsapp_Acao_Telas "
                                    " Where Ordem_Whatsapp_Acao = :pOrdem_Whatsapp_Acao Limit 1 ")),
        {{QStringLiteral("pOrdem_Whatsapp_Acao"), pOrdem_Whatsapp_Acao}});
    // Checked before the pending message, so an action without configuration answers empty even
    // when nothing is pending.
    if (!tela.next())
        return {};
    const QVariant filial = tela.value(0);
    const QString mensagem = tela.value(1).toString();
    // A null status reads as 0, as every null integer of the configuration does.
    const qlonglong aguardando = tela.value(2).toLongLong();
    const qlonglong novo = tela.value(3).toLongLong();
    // Releases the result before the next statement runs on the same connection.
    tela.finish();
    const QString naoAceito = QStringLiteral("Comando não aceito");
    if (Ordem_Registro_Pendente.isEmpty())
        return naoAceito;

    QSqlQuery ordem = conexao_.executar(
        conexao_.sql(QStringLiteral(" Select top 1 OS.Ordem, OS.Ordem_Situacao_OS "
                                    " From M7_Real..Movimento_Ordem_Servico OS "
                                    " Inner Join M7_Real..Movimento M On M.Ordem = OS.Ordem_Movimento "
                                    " Where OS.Cancelada = 0 and M.Ordem_Filial = :Ordem_Filial "
                                    " and OS.Ordem = :Ordem_Registro_Pendente "),
                     QStringLiteral(" Select OS.Ordem, OS.Ordem_Situacao_OS "
                                    " From M7_Real.Movimento_Ordem_Servico OS "
                                    " Inner Join M7_Real.Movimento M On M.Ordem = OS.Ordem_Movimento "
                                    " Where OS.Cancelada = 0 and M.Ordem_Filial = :Ordem_Filial "
                                    " and OS.Ordem = :Ordem_Registro_Pendente Limit 1 ")),
        {{QStringLiteral("Ordem_Filial"), filial},
         {QStringLiteral("Ordem_Registro_Pendente"), Ordem_Registro_Pendente}});
    // Example: with Ordem_OS_Aguardando 3, an order at status 3 goes on; one already at the new
    // status 5 after an earlier answer is refused, which keeps the change to once per pending
    // message.
    if (!ordem.next() || ordem.value(1).toLongLong() != aguardando)
        return naoAceito;
    const QVariant ordemServico = ordem.value(0);
    ordem.finish();

    // Without both statements a retried row would find the order already moved and refuse the customer.
    Transacao transacao(conexao_);
    // The new status is written to the service order found above, identified by its Ordem only.
    conexao_.executar(conexao_.sql(QStringLiteral(" Update M7_Real..Movimento_Ordem_Servico "
                                                  " Set Ordem_Situacao_OS = :Ordem_OS_Novo Where Ordem = :Ordem "),
                                   QStringLiteral(" Update M7_Real.Movimento_Ordem_Servico "
                                                  " Set Ordem_Situacao_OS = :Ordem_OS_Novo Where Ordem = :Ordem ")),
                      {{QStringLiteral("Ordem_OS_Novo"), novo}, {QStringLiteral("Ordem"), ordemServico}});
    // The pending queue row's Ordem_Comando takes the same new status value.
    conexao_.executar(
        conexao_.sql(QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila "
                                    " Set Ordem_Comando = :Ordem_OS_Novo Where Ordem = :Ordem_Fila_Pendente "),
                     QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila "
                                    " Set Ordem_Comando = :Ordem_OS_Novo Where Ordem = :Ordem_Fila_Pendente ")),
        {{QStringLiteral("Ordem_OS_Novo"), novo}, {QStringLiteral("Ordem_Fila_Pendente"), Ordem_Fila_Pendente}});
    // Reached only after both updates returned.
    transacao.confirmar();
    // The configured Mensagem, which may itself be empty.
    return mensagem;
}

} // namespace talvora
