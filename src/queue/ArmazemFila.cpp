/*
 * Marks rows of the queue table and writes the log table on SQL Server or SQLite, where
 * conexao_.sql picks one of two texts per statement (SQL Server names the database with "..",
 * SQLite with "."). The updates go through marcar, which appends the row key and turns a database
 * error into a log entry instead of an exception. Log writes fall back to a second try and then to
 * the activity record. The error list is read in pages by Ordem, with the session filter added to
 * each query.
 */
#include "queue/ArmazemFila.h"

#include "db/DataHora.h"
#include "queue/ChaveFila.h"
#include "queue/TextoVinculado.h"
#include "schema/CondicoesFila.h"

#include <QHash>

namespace talvora {

ArmazemFila::ArmazemFila(Conexao& conexao, RegistroAtividade& registro, TGerais& gerais, FiltroSessao filtro)
    : conexao_(conexao), registro_(registro), gerais_(gerais), filtro_(std::move(filtro)) {}

// Appends chaveNumerica(pOrdem) after the text's closing "Where Ordem = ". Any Erro from building
// or running the statement is logged under the prefix and gives false.
bool ArmazemFila::marcar(const QString& prefixo, const QString& pOrdem, const QString& tsql, const QString& sqlite,
                         Parametros parametros) {
    try {
        conexao_.executar(conexao_.sql(tsql, sqlite) + chaveNumerica(pOrdem), parametros);
        return true;
    } catch (const Erro& e) {
        RegistrarFalha(QString(), prefixo, e.mensagem());
        return false;
    }
}

// Marks the row as sent; marcar's result is dropped, so a failure shows only in the logs.
void ArmazemFila::RemoverDaFila(const QString& pOrdem) {
    marcar(QStringLiteral("Erro na função: 'RemoverDaFila'"), pOrdem,
           QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila  Set Data_Enviado = getDate()  Where Ordem = "),
           QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila  Set Data_Enviado = getDate()  Where Ordem = "));
}

bool ArmazemFila::RemoverDaFila_Erro(const QString& pOrdem, const QString& pErro) {
    const QString prefixo = QStringLiteral("Erro na função: 'RemoverDaFila_Erro'");
    QString erro;
    // The column width is read through larguraErro_ and the text is cut to it; a failure here is
    // logged and the row is left unmarked.
    try {
        // SQL Server refuses a text longer than the column instead of storing its start.
        erro = cortarTexto(textoVinculado(pErro), larguraErro_.ler(conexao_));
    } catch (const Erro& e) {
        RegistrarFalha(QString(), prefixo, e.mensagem());
        return false;
    }
    // Returns marcar's result, so the caller knows whether the error was stored.
    return marcar(prefixo, pOrdem,
                  QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila  Set Erro = :pErro  Where Ordem = "),
                  QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila  Set Erro = :pErro  Where Ordem = "),
                  {{QStringLiteral("pErro"), erro}});
}

// Stores in the row the part of pRetorno after its first '#', or the whole text when there is
// none; for example "12#abc" gives Valor "abc". Rotina_Origem becomes the code mapped to pTipo,
// and both values also go back to the caller through the references.
void ArmazemFila::Gravar_Retorno_Fila(const QString& pOrdem_Fila, const QString& pRetorno, const QString& pTipo,
                                      QString& Rotina_Origem, QString& Valor) {
    static const QHash<QString, QString> codigos{{QStringLiteral("L"), QStringLiteral("Loc1")},
                                                 {QStringLiteral("C"), QStringLiteral("Cont1")},
                                                 {QStringLiteral("A"), QStringLiteral("Arq1")},
                                                 {QStringLiteral("S"), QStringLiteral("Scp1")}};
    const qsizetype cerquilha = pRetorno.indexOf(QLatin1Char('#'));
    Valor = cerquilha < 0 ? pRetorno : pRetorno.mid(cerquilha + 1);
    // An unknown pTipo keeps the caller's Rotina_Origem, since value() falls back to it.
    Rotina_Origem = codigos.value(pTipo, Rotina_Origem);
    Parametros parametros{{QStringLiteral("Resposta"), textoVinculado(Valor)}};
    // Location and contact answers are delivered by their stored code; file and script answers keep theirs.
    QString gravarCodigo;
    // The code is written to the row only for types L and C.
    if (pTipo == QLatin1String("L") || pTipo == QLatin1String("C")) {
        gravarCodigo = QStringLiteral(", Rotina_Origem = :Rotina_Origem ");
        parametros.push_back({QStringLiteral("Rotina_Origem"), Rotina_Origem});
    }
    marcar(QStringLiteral("Erro na procedure 'Gravar_Retorno_Fila'"), pOrdem_Fila,
           QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila  Set Resposta = :Resposta ") + gravarCodigo +
               QStringLiteral(" Where Ordem = "),
           QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila  Set Resposta = :Resposta ") + gravarCodigo +
               QStringLiteral(" Where Ordem = "),
           parametros);
}

// Marks the row as disregarded by setting Rotina_Origem to -1, a number for SQL Server and quoted
// text for SQLite.
void ArmazemFila::Desconsiderar_Fila(const QString& pOrdem_Fila) {
    marcar(QStringLiteral("Erro na procedure 'Desconsiderar_Fila'"), pOrdem_Fila,
           QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila  Set Rotina_Origem = -1 Where Ordem = "),
           QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila  Set Rotina_Origem = '-1' Where Ordem = "));
}

// Inserts a log row. If that fails, it tries once more with the failure's own message as the
// error, and if that fails too both messages go to the activity record; an Erro from the insert
// does not propagate.
void ArmazemFila::GravarLog(const QString& pID_Sessao, const QString& pMensagem, const QString& pErro) {
    const QString insercao =
        conexao_.sql(QStringLiteral(" Insert Into QN_Principal..QN_Whatsapp_Log  (ID_Sessao, Mensagem, Erro) "
                                    " Values (:pID_Sessao, :pMensagem, :pErro) "),
                     QStringLiteral(" Insert Into QN_Principal.QN_Whatsapp_Log  (ID_Sessao, Mensagem, Erro) "
                                    " Values (:pID_Sessao, :pMensagem, :pErro) "));
    const auto inserir = [&](const QString& erro) {
        conexao_.executar(insercao, {{QStringLiteral("pID_Sessao"), textoVinculado(pID_Sessao)},
                                     {QStringLiteral("pMensagem"), textoVinculado(pMensagem)},
                                     {QStringLiteral("pErro"), textoVinculado(erro)}});
    };
    try {
        inserir(pErro);
    } catch (const Erro& falha) {
        try {
            // The second try keeps the session and the message and changes only the error text.
            inserir(QStringLiteral("Erro na função: 'GravarLog'") + falha.mensagem());
        } catch (const Erro& outra) {
            registro_.erro(outra.mensagem());
        }
        registro_.erro(falha.mensagem());
    }
}

// Writes a log row with an empty message and the prefix joined to the text, and writes the text to
// the activity record; a failed log write adds its own record lines.
void ArmazemFila::RegistrarFalha(const QString& pID_Sessao, const QString& prefixo, const QString& mensagem) {
    GravarLog(pID_Sessao, QString(), prefixo + mensagem);
    registro_.erro(mensagem);
}

void ArmazemFila::informarFalhaEnvio(const QString& ordem, const QString& sessao, const QString& fone,
                                     const QString& mensagem, const QString& erro) {
    // A leading "Erro " is dropped in the log table so that it does not read "Falha no envio: Erro
    // …"; the activity line keeps the full text.
    const QString motivo = erro.startsWith(QLatin1String("Erro ")) ? erro.mid(5) : erro;
    GravarLog(sessao, mensagem, QStringLiteral("Falha no envio: ") + motivo);
    registro_.adicionar(
        QStringLiteral("Falha no envio: registro %1, sessão %2, %3: %4").arg(ordem, sessao, fone, erro));
}

// Counts every failed row that is not disregarded under the session filter, then loads the first
// page; the count and the page are separate queries.
PaginaErros ArmazemFila::Carregar_Erros() {
    Parametros parametros;
    // The filter binds its parameters here, and its condition text is appended to the query below.
    filtro_.vincular(parametros);
    QSqlQuery q = conexao_.executar(
        conexao_.sql(QStringLiteral(" Select Count(*) From QN_Principal..QN_Whatsapp_Fila  Where ") + kFalhaSqlServer,
                     QStringLiteral(" Select Count(*) From QN_Principal.QN_Whatsapp_Fila  Where ") + kFalhaSqlite) +
            QStringLiteral(" and ") + kDescartadaNao + filtro_.condicao(),
        parametros);
    PaginaErros pagina;
    if (q.next())
        pagina.total = q.value(0).toLongLong();
    // Starting after "0" lists only rows whose Ordem is above 0.
    pagina.linhas = errosApos(QStringLiteral("0"));
    return pagina;
}

// Keyset paging: returns up to kPaginaErros failed rows with Ordem above `ordem`, ascending, so
// passing the last Ordem shown gives the next page. A non-numeric `ordem` throws before any query.
QList<ErroFila> ArmazemFila::errosApos(const QString& ordem) {
    bool ok = false;
    const qlonglong depois = ordem.toLongLong(&ok);
    if (!ok)
        throw Erro(QStringLiteral("registro inválido na lista de erros: %1").arg(ordem));
    Parametros parametros;
    filtro_.vincular(parametros);
    parametros.push_back({QStringLiteral("Depois"), depois});
    // SQL Server limits the rows with "top N" after Select and SQLite with "Limit N" at the end; N
    // is formatted into the text, not bound.
    QSqlQuery q = conexao_.executar(
        conexao_.sql(
            QStringLiteral(" Select top %1 Ordem, Nome_Contato, Fone_Contato, Erro, Rotina_Origem, "
                           "Data_Entregue, Data_Lida "
                           " From QN_Principal..QN_Whatsapp_Fila  Where ")
                    .arg(kPaginaErros) +
                kFalhaSqlServer + QStringLiteral(" and ") + kDescartadaNao + filtro_.condicao() +
                QStringLiteral(" and Ordem > :Depois Order by Ordem"),
            QStringLiteral(" Select Ordem, Nome_Contato, Fone_Contato, Erro, Rotina_Origem, Data_Entregue, Data_Lida "
                           " From QN_Principal.QN_Whatsapp_Fila  Where ") +
                kFalhaSqlite + QStringLiteral(" and ") + kDescartadaNao + filtro_.condicao() +
                QStringLiteral(" and Ordem > :Depois Order by Ordem Limit %1").arg(kPaginaErros)),
        parametros);
    QList<ErroFila> erros;
    while (q.next())
        erros.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString(), lerDataHora(q.value(5)), lerDataHora(q.value(6))});
    return erros;
}

// Inserts a session row with ID_Sessao 1 only when the table is empty, so repeated calls add
// nothing.
void ArmazemFila::GarantirSessaoInicial() {
    gerais_.ExecuteQry(
        conexao_,
        conexao_.sql(QStringLiteral("if not exists(select Top 1 Ordem From QN_Principal..QN_Whatsapp_IDS)  "
                                    "Insert Into QN_Principal..QN_Whatsapp_IDS  (ID_Sessao) Values (1) ;"),
                     QStringLiteral(" Insert Into QN_Principal.QN_Whatsapp_IDS  (ID_Sessao) "
                                    " Select 1 Where Not Exists (Select 1 From QN_Principal.QN_Whatsapp_IDS) ;")));
}

} // namespace talvora
