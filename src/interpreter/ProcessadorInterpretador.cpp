/*
 * Turns a received message into a reply. It splits the command and finds its action. It may
 * identify the sender by phone and record the client on the queue row. A pending question for that
 * phone may answer first. Otherwise it branches on the action's type to a stored text, a file
 * path, the value itself, a script result or one of the file-and-screen operations. Row updates go
 * through atualizarFila, and every query picks its SQL per database through conexao_.sql. An empty
 * reply means nothing applied or the lookup failed.
 */
#include "interpreter/ProcessadorInterpretador.h"

#include "comum/NumeroTelefone.h"
#include "db/FinalNumeroSql.h"
#include "erp/TGerais.h"
#include "queue/ChaveFila.h"
#include "queue/TextoVinculado.h"

namespace talvora {
namespace {

// Exact, case-sensitive comparison of the action's type code.
bool e(const QString& tipo, const char* codigo) {
    return tipo == QLatin1String(codigo);
}

} // namespace

ProcessadorInterpretador::ProcessadorInterpretador(Conexao& conexao, ArmazemFila& armazem, RegistroAtividade& registro,
                                                   BuscasErp& buscas, ScriptsAcao& scripts,
                                                   OperacoesArquivoTela& arquivosTelas, const QString& dddPadrao)
    : conexao_(conexao), armazem_(armazem), registro_(registro), buscas_(buscas), scripts_(scripts),
      arquivosTelas_(arquivosTelas), dddPadrao_(dddPadrao) {}

QString ProcessadorInterpretador::Processar_Interpretar_Enviar(const QString& pID, const QString& pMensagem,
                                                               const QString& pFone, const QString& pOrdem_Fila,
                                                               QString& pTipo) {
    const ComandoRecebido recebido = ComandoRecebido::separar(pMensagem);
    std::optional<AcaoComando> acao;
    // Only the action lookup is caught. It logs the text from '#' on (empty without one) and ends
    // with an empty reply; later errors propagate to the caller.
    try {
        acao =
            buscarAcaoComando(conexao_, recebido.comando, pID == QLatin1String("0") ? QString() : textoVinculado(pID));
    } catch (const Erro& erro) {
        const qsizetype cerquilha = pMensagem.indexOf(QLatin1Char('#'));
        armazem_.GravarLog(pID, cerquilha < 0 ? QString() : pMensagem.mid(cerquilha),
                           QStringLiteral("Erro na função: 'Processar_Interpretar_Enviar'") + erro.mensagem());
        registro_.erro(erro.mensagem());
        return {};
    }
    if (!acao)
        return {};
    // pTipo tells the caller the action's type; R_B and E_B overwrite it below with the file's
    // format.
    pTipo = acao->Tipo;
    const QString tipo = acao->Tipo;
    const QString& ordemAcao = acao->Ordem_Whatsapp_Acao;
    const QString& valor = recebido.valor;

    // An "R" action identifies the sender even when it does not ask for it: there is nothing else it can do.
    if (acao->Autenticar_Fone_Cliente || e(tipo, "R")) {
        const QString cliente = buscas_.Buscar_Ordem_Cli_For(pFone, dddPadrao_);
        // "0" means no client for this phone: the reply is kNaoLocalizado and the row is left
        // untouched.
        if (cliente == QLatin1String("0"))
            return kNaoLocalizado;
        atualizarFila(pOrdem_Fila, QStringLiteral("Ordem_Cli_For_Autenticar = ") + chaveNumerica(cliente), {});
    }
    const std::optional<Pendente> pendente = buscarPendente(pFone);
    // When a pending question exists and the command, looked up again by its Ordem, has no action
    // of this type, the pending row's message is the reply.
    if (pendente && !tipoDoComando(acao->Ordem_Comando, tipo))
        return pendente->Mensagem;

    if (e(tipo, "R"))
        return QStringLiteral("Confirmado");
    if (e(tipo, "T")) {
        QSqlQuery q;
        if (!detalhe(QStringLiteral("QN_Whatsapp_Acao_Texto"), QStringLiteral("Texto"), ordemAcao, q))
            return {};
        // The reply quotes the whole original message, "#" and value included, before the stored
        // text.
        return QStringLiteral("Resp. a solicitação \"") + pMensagem + QStringLiteral("\"\n\n") + q.value(0).toString();
    }
    if (e(tipo, "A")) {
        QSqlQuery q;
        if (!detalhe(QStringLiteral("QN_Whatsapp_Acao_Arquivo"), QStringLiteral("Caminho_Arquivo"), ordemAcao, q))
            return {};
        return QStringLiteral("A#") + q.value(0).toString();
    }
    // These types reply with the value after '#' unchanged, empty when the message had none.
    if (e(tipo, "C") || e(tipo, "L"))
        return valor;
    if (e(tipo, "S"))
        return acaoScript(pFone, valor, ordemAcao);
    // Filtro is stored before the file data is read, then Resposta and Filtro are written
    // together. E_B calls its operation only for the format "image"; otherwise the reply stays
    // empty.
    if (e(tipo, "R_B") || e(tipo, "E_B")) {
        const Parametros filtro{{QStringLiteral("Filtro"), textoVinculado(valor)}};
        atualizarFila(pOrdem_Fila, QStringLiteral("Filtro = :Filtro"), filtro);
        const TValoresBase arquivo = arquivosTelas_.Retorna_Dados_Fila_Base64(pOrdem_Fila);
        pTipo = arquivo.Formato;
        QString resposta;
        if (e(tipo, "R_B"))
            resposta = arquivosTelas_.Gravar_Base64_Receber(pOrdem_Fila, ordemAcao, arquivo);
        else if (arquivo.Formato == QLatin1String("image"))
            resposta = arquivosTelas_.Retorna_Resposta_Base64_Enviar(pOrdem_Fila, ordemAcao);
        atualizarFila(pOrdem_Fila, QStringLiteral("Resposta = :Resposta, Filtro = :Filtro"),
                      {{QStringLiteral("Resposta"), textoVinculado(resposta)}, filtro.front()});
        return resposta;
    }
    // The pending row's Ordem_Registro and Ordem are passed when one exists, empty strings
    // otherwise.
    if (e(tipo, "T92")) {
        atualizarFila(pOrdem_Fila, QStringLiteral("Filtro = :Filtro"),
                      {{QStringLiteral("Filtro"), textoVinculado(valor)}});
        return arquivosTelas_.Retorna_Resposta_Tela92(pOrdem_Fila, ordemAcao,
                                                      pendente ? pendente->Ordem_Registro : QString(),
                                                      pendente ? pendente->Ordem : QString());
    }
    // A type with no branch above gets an empty reply.
    return {};
}

// Reads the action's script definition and rejects a value that is not numeric. It then fills the
// script with phone and value. The query result is returned, or else the configured reply when
// Executar_Script reports a count above zero.
QString ProcessadorInterpretador::acaoScript(const QString& pFone, const QString& valor, const QString& ordemAcao) {
    QSqlQuery q;
    if (!detalhe(QStringLiteral("QN_Whatsapp_Acao_SQL"), QStringLiteral("Comando_Select, Script, Script_Resposta"),
                 ordemAcao, q))
        return {};
    const bool Comando_Select = q.value(0).toInt() != 0;
    const QString Script = q.value(1).toString();
    const QString Script_Resposta = q.value(2).toString();
    // A result still open on the connection would hold back the script on SQL Server.
    q.finish();
    // Checked only after a definition is found, so an action without a definition returns empty
    // even for a bad value.
    if (!TGerais::IsNumeric(valor))
        return QStringLiteral("Erro: Valor <<") + valor + QStringLiteral(">> inválido, tente novamente!");
    const QString script = Montar_Script(pFone, valor, Script);
    if (Comando_Select) {
        const QString resultado = scripts_.Busca_Resultado_Script(script);
        return resultado.isEmpty()
                   ? QStringLiteral("Sem resultado para sua solicitação, favor verificar e tentar novamente!")
                   : resultado;
    }
    return scripts_.Executar_Script(script) > 0 ? Script_Resposta
                                                : QStringLiteral("Falha, favor conferir os parâmentros!");
}

// tabela and colunas come from the callers' fixed texts; only the key goes through chaveNumerica.
// On true, q rests on the first row for the caller to read by column index.
bool ProcessadorInterpretador::detalhe(const QString& tabela, const QString& colunas, const QString& ordemAcao,
                                       QSqlQuery& q) {
    const QString chave = chaveNumerica(ordemAcao);
    q = conexao_.executar(
        conexao_.sql(QStringLiteral(" Select Top 1 %1 From QN_Principal..%2 Where Ordem_Whatsapp_Acao = %3 ")
                         .arg(colunas, tabela, chave),
                     QStringLiteral(" Select %1 From QN_Principal.%2 Where Ordem_Whatsapp_Acao = %3 Limit 1 ")
                         .arg(colunas, tabela, chave)));
    return q.next();
}

// The SQL narrows the queue rows by the phone's final digits, bound as :FinalNumero. Each
// candidate is then compared as a whole number with the default area code, and the first match
// wins. Without final digits there is no pending row.
std::optional<ProcessadorInterpretador::Pendente> ProcessadorInterpretador::buscarPendente(const QString& pFone) {
    const QString final = finalNumero(pFone);
    if (final.isEmpty())
        return std::nullopt;
    const QString condicao = QStringLiteral(" Where Obrigar_Comando_Resposta = 1 and Ordem_Comando Is Null and ") +
                             condicaoFinalNumero(conexao_, QStringLiteral("Fone_Contato"));
    QSqlQuery q = conexao_.executar(conexao_.sql(QStringLiteral(" Select Ordem, Ordem_Registro, Mensagem, Fone_Contato "
                                                                " From QN_Principal..QN_Whatsapp_Fila ") +
                                                     condicao,
                                                 QStringLiteral(" Select Ordem, Ordem_Registro, Mensagem, Fone_Contato "
                                                                " From QN_Principal.QN_Whatsapp_Fila ") +
                                                     condicao),
                                    {{QStringLiteral("FinalNumero"), final}});
    // The containment test of the phone would miss a number typed with another form; the same number counts.
    while (q.next())
        if (mesmoNumeroWhatsapp(q.value(3).toString(), pFone, dddPadrao_))
            return Pendente{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return std::nullopt;
}

// True when the command with this Ordem belongs to an action of this type. The SQLite query
// compares the type under the collation named SQLSERVER.
bool ProcessadorInterpretador::tipoDoComando(const QString& ordemComando, const QString& tipo) {
    QSqlQuery q = conexao_.executar(
        conexao_
            .sql(QStringLiteral(" Select Top 1 A.Ordem From QN_Principal..QN_Whatsapp_Acao_Comando C "
                                " Inner Join QN_Principal..QN_Whatsapp_Acao A On C.Ordem_Whatsapp_Acao = A.Ordem "
                                " Where C.Ordem = %1 and A.Tipo = :Tipo "),
                 QStringLiteral(" Select A.Ordem From QN_Principal.QN_Whatsapp_Acao_Comando C "
                                " Inner Join QN_Principal.QN_Whatsapp_Acao A On C.Ordem_Whatsapp_Acao = A.Ordem "
                                " Where C.Ordem = %1 and A.Tipo = :Tipo COLLATE SQLSERVER Limit 1 "))
            .arg(chaveNumerica(ordemComando)),
        {{QStringLiteral("Tipo"), textoVinculado(tipo)}});
    return q.next();
}

// atribuicoes is pasted into the statement as SQL text, so values must arrive as named parameters.
// The row key goes through chaveNumerica.
void ProcessadorInterpretador::atualizarFila(const QString& pOrdem_Fila, const QString& atribuicoes,
                                             const Parametros& parametros) {
    conexao_.executar(conexao_.sql(QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila Set "),
                                   QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila Set ")) +
                          atribuicoes + QStringLiteral(" Where Ordem = ") + chaveNumerica(pOrdem_Fila),
                      parametros);
}

} // namespace talvora
