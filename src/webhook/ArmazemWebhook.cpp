/*
 * Writes the webhook's rows into QN_Principal, holding SQL Server and SQLite texts side by side
 * (the first naming the database with '..', the second with '.') and binding values as named
 * parameters. Received messages are checked by session and received id both before and after the
 * insert, so a repeat or a concurrent duplicate returns false instead of failing. Text going into
 * sized columns is first cut to the width that LarguraColuna reads for that column. Each stored
 * receipt, unknown status id, refused post and unknown event adds one to a column of today's row
 * in QN_Whatsapp_Webhook_Dia.
 */
#include "webhook/ArmazemWebhook.h"

#include "comum/Erro.h"

namespace talvora {
namespace {

// Today by the database server's clock, as the day table keys it.
const QString kDiaSqlServer = QStringLiteral("Convert(Varchar(10), GetDate(), 120)");
// The first ten characters of the embedded GetDate(), used as the day key in the SQLite texts.
const QString kDiaSqlite = QStringLiteral("substr(GetDate(), 1, 10)");

} // namespace

// The three widths belong to the columns whose text is cut before writing: the contact name of the
// queue, and the type and the file name of the staging table.
ArmazemWebhook::ArmazemWebhook(Conexao& conexao)
    : conexao_(conexao),
      largNome_(QStringLiteral("QN_Principal"), QStringLiteral("QN_Whatsapp_Fila"), QStringLiteral("Nome_Contato")),
      largTipo_(QStringLiteral("QN_Principal"), QStringLiteral("QN_Whatsapp_Fila_Base64"), QStringLiteral("Tipo")),
      largArquivo_(QStringLiteral("QN_Principal"), QStringLiteral("QN_Whatsapp_Fila_Base64"), QStringLiteral("Nome")) {}

// Any row for that session and received id counts as stored.
bool ArmazemWebhook::existe(const QString& sessao, const QString& idMsg) {
    QSqlQuery q = conexao_.executar(
        conexao_.sql(QStringLiteral("Select Ordem From QN_Principal..QN_Whatsapp_Fila Where ID_Sessao = :s And "
                                    "ID_Msg_Recebida = :id"),
                     QStringLiteral("Select Ordem From QN_Principal.QN_Whatsapp_Fila Where ID_Sessao = :s And "
                                    "ID_Msg_Recebida = :id")),
        {{QStringLiteral("s"), sessao}, {QStringLiteral("id"), idMsg}});
    return q.next();
}

bool ArmazemWebhook::recebida(const QString& sessao, const QString& idMsg) {
    return existe(sessao, idMsg);
}

bool ArmazemWebhook::gravarRecebida(const QString& sessao, const EventoWebhook& e) {
    // An event already stored writes nothing and counts nothing.
    if (existe(sessao, e.idMsg))
        return false;
    const bool arquivo = e.midia.has_value();
    try {
        inserirLinha(sessao, e);
    } catch (const Erro&) {
        // Another service stored the same event between the check and the insert: the unique index refused it.
        if (existe(sessao, e.idMsg))
            return false;
        // Any other failure, with the row still absent, reaches the caller.
        throw;
    }
    if (arquivo) {
        // The new row's Ordem is read back by the same key, since the insert returns nothing; the
        // unique index on that key makes it the only match.
        QSqlQuery q = conexao_.executar(
            conexao_.sql(QStringLiteral("Select Ordem From QN_Principal..QN_Whatsapp_Fila Where ID_Sessao = :s And "
                                        "ID_Msg_Recebida = :id"),
                         QStringLiteral("Select Ordem From QN_Principal.QN_Whatsapp_Fila Where ID_Sessao = :s And "
                                        "ID_Msg_Recebida = :id")),
            {{QStringLiteral("s"), sessao}, {QStringLiteral("id"), e.idMsg}});
        if (!q.next())
            throw Erro(QStringLiteral("a linha recebida não foi encontrada depois de gravada"));
        const qint64 ordem = q.value(0).toLongLong();
        // Releases the select before the next statement runs on the same connection.
        q = QSqlQuery();
        const std::string_view conteudo = e.midia->conteudo();
        // The content goes to the driver as bytes pointing at the request body: no copy of a large file.
        const QVariant arquivoBase64 =
            conteudo.empty() ? QVariant(QMetaType(QMetaType::QByteArray))
                             : QVariant(QByteArray::fromRawData(conteudo.data(), qsizetype(conteudo.size())));
        // The content is cast to a text type in the statement. Tipo, with null turned into an
        // empty string, and Nome are cut to their column widths.
        conexao_.executar(
            conexao_.sql(QStringLiteral("Insert Into QN_Principal..QN_Whatsapp_Fila_Base64 (Ordem_Whatsapp_Fila, "
                                        "Tipo, Nome, Arquivo) Values (:o, :tipo, :nome, Cast(:arq As Varchar(Max)))"),
                         QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila_Base64 (Ordem_Whatsapp_Fila, "
                                        "Tipo, Nome, Arquivo) Values (:o, :tipo, :nome, Cast(:arq As Text))")),
            {{QStringLiteral("o"), ordem},
             {QStringLiteral("tipo"),
              cortarTexto(e.midia->tipo.isNull() ? QStringLiteral("") : e.midia->tipo, largTipo_.ler(conexao_))},
             {QStringLiteral("nome"), cortarTexto(e.midia->nome, largArquivo_.ler(conexao_))},
             {QStringLiteral("arq"), arquivoBase64}});
    }
    // Counted only after the queue row and any staging row are written.
    somar(QStringLiteral("Recebidas"));
    return true;
}

void ArmazemWebhook::inserirLinha(const QString& sessao, const EventoWebhook& e) {
    // Each received row has no schedule (Data_Agendado Null), is marked Interpretar 1, and names
    // its origin 'base64' when a file came with it, or nothing otherwise. A null name or text
    // becomes an empty string, and the name is cut to the width of Nome_Contato.
    conexao_.executar(
        conexao_.sql(QStringLiteral("Insert Into QN_Principal..QN_Whatsapp_Fila (ID_Sessao, Data_Solicitacao, "
                                    "Data_Agendado, Fone_Contato, Nome_Contato, Mensagem, Rotina_Origem, "
                                    "Interpretar, ID_Msg_Recebida) Values (:s, GetDate(), Null, :fone, :nome, "
                                    ":msg, :rotina, 1, :id)"),
                     QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Solicitacao, "
                                    "Data_Agendado, Fone_Contato, Nome_Contato, Mensagem, Rotina_Origem, "
                                    "Interpretar, ID_Msg_Recebida) Values (:s, GetDate(), Null, :fone, :nome, "
                                    ":msg, :rotina, 1, :id)")),
        {{QStringLiteral("s"), sessao},
         {QStringLiteral("fone"), e.fone},
         {QStringLiteral("nome"), cortarTexto(e.nome.isNull() ? QStringLiteral("") : e.nome, largNome_.ler(conexao_))},
         {QStringLiteral("msg"), e.texto.isNull() ? QStringLiteral("") : e.texto},
         {QStringLiteral("rotina"), e.midia ? QStringLiteral("base64") : QStringLiteral("")},
         {QStringLiteral("id"), e.idMsg}});
}

ArmazemWebhook::Status ArmazemWebhook::gravarStatus(const QString& sessao, const EventoWebhook& e) {
    Status s;
    // Sent rows are found by the gateway id in ID_Msg together with the session; the same key is
    // bound for both the select and the update.
    const Parametros chave{{QStringLiteral("id"), e.idMsg}, {QStringLiteral("s"), sessao}};
    {
        QSqlQuery q = conexao_.executar(
            conexao_.sql(QStringLiteral("Select Ordem, Case When Data_Entregue Is Null And Data_Lida Is Null Then 0 "
                                        "Else 1 End From QN_Principal..QN_Whatsapp_Fila Where ID_Msg = :id And "
                                        "ID_Sessao = :s"),
                         QStringLiteral("Select Ordem, Case When Data_Entregue Is Null And Data_Lida Is Null Then 0 "
                                        "Else 1 End From QN_Principal.QN_Whatsapp_Fila Where ID_Msg = :id And "
                                        "ID_Sessao = :s")),
            chave);
        // Every matching row's Ordem is collected. entregueOuLida becomes true if any of them
        // already had either date: rows with (null, null) and (date, null) give true.
        while (q.next()) {
            s.ordens << q.value(0).toString();
            s.entregueOuLida = s.entregueOuLida || q.value(1).toInt() == 1;
        }
    }
    // An id that no sent row carries is only counted, and alterada stays false.
    if (s.ordens.isEmpty()) {
        somar(QStringLiteral("Ids_Desconhecidos"));
    } else if (e.situacao != EventoWebhook::Situacao::Erro) {
        // Each date is written once: a late delivery after the reading finds both set and changes nothing.
        const QString entregue = QStringLiteral("Set Data_Entregue = GetDate() Where ID_Msg = :id And ID_Sessao = :s "
                                                "And Data_Entregue Is Null");
        const QString lida = QStringLiteral("Set Data_Lida = GetDate(), Lida = 1, Data_Entregue = "
                                            "Coalesce(Data_Entregue, GetDate()) Where ID_Msg = :id And ID_Sessao = :s "
                                            "And Data_Lida Is Null");
        // Lida also fills Data_Entregue when it was never set. An Erro status skips this branch,
        // so ordens is returned with alterada false.
        const QString mudanca = e.situacao == EventoWebhook::Situacao::Lida ? lida : entregue;
        QSqlQuery q = conexao_.executar(conexao_.sql(QStringLiteral("Update QN_Principal..QN_Whatsapp_Fila ") + mudanca,
                                                     QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila ") + mudanca),
                                        chave);
        // True when at least one row took the new date; a repeated status updates nothing and
        // gives false.
        s.alterada = q.numRowsAffected() > 0;
    }
    return s;
}

bool ArmazemWebhook::gravarConexao(const QString& instancia, const QString& sessao, const QString& estado) {
    const Parametros p{{QStringLiteral("i"), instancia}, {QStringLiteral("s"), sessao}, {QStringLiteral("e"), estado}};
    QString anterior;
    bool existia = false;
    {
        // Only the instance parameter, p[0], is bound for the lookup.
        QSqlQuery q = conexao_.executar(
            conexao_.sql(QStringLiteral("Select Estado From QN_Principal..QN_Whatsapp_Webhook_Instancia Where "
                                        "Instancia = :i"),
                         QStringLiteral("Select Estado From QN_Principal.QN_Whatsapp_Webhook_Instancia Where "
                                        "Instancia = :i")),
            {p[0]});
        existia = q.next();
        if (existia)
            anterior = q.value(0).toString();
    }
    // A repeated state writes nothing, so Data_Hora keeps the time of the last change.
    if (existia && anterior == estado)
        return false;
    // A known instance gets its state, session and time updated; an unknown one is inserted.
    if (existia)
        conexao_.executar(conexao_.sql(QStringLiteral("Update QN_Principal..QN_Whatsapp_Webhook_Instancia Set "
                                                      "Estado = :e, ID_Sessao = :s, Data_Hora = GetDate() Where "
                                                      "Instancia = :i"),
                                       QStringLiteral("Update QN_Principal.QN_Whatsapp_Webhook_Instancia Set "
                                                      "Estado = :e, ID_Sessao = :s, Data_Hora = GetDate() Where "
                                                      "Instancia = :i")),
                          p);
    else
        conexao_.executar(conexao_.sql(QStringLiteral("Insert Into QN_Principal..QN_Whatsapp_Webhook_Instancia "
                                                      "(Instancia, ID_Sessao, Estado, Data_Hora) Values (:i, :s, "
                                                      ":e, GetDate())"),
                                       QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Webhook_Instancia "
                                                      "(Instancia, ID_Sessao, Estado, Data_Hora) Values (:i, :s, "
                                                      ":e, GetDate())")),
                          p);
    return true;
}

void ArmazemWebhook::contar(Contador contador) {
    // Any counter other than Recusadas goes to Eventos_Desconhecidos.
    somar(contador == Contador::Recusadas ? QStringLiteral("Recusadas") : QStringLiteral("Eventos_Desconhecidos"));
}

void ArmazemWebhook::somar(const QString& coluna) {
    // The column name is one of this class's own, never outside input.
    QSqlQuery q = conexao_.executar(
        conexao_.sql(QStringLiteral("Update QN_Principal..QN_Whatsapp_Webhook_Dia Set %1 = IsNull(%1, 0) + 1 Where "
                                    "Dia = %2")
                         .arg(coluna, kDiaSqlServer),
                     QStringLiteral("Update QN_Principal.QN_Whatsapp_Webhook_Dia Set %1 = IfNull(%1, 0) + 1 Where "
                                    "Dia = %2")
                         .arg(coluna, kDiaSqlite)));
    // IsNull and IfNull treat an empty cell of today's row as 0. On the first count of a day no
    // row matches, so the insert starts the row with 1 in that column: the first refused post
    // gives Recusadas 1, and the second then updates it to 2.
    if (q.numRowsAffected() > 0)
        return;
    conexao_.executar(conexao_.sql(QStringLiteral("Insert Into QN_Principal..QN_Whatsapp_Webhook_Dia (Dia, %1) "
                                                  "Values (%2, 1)")
                                       .arg(coluna, kDiaSqlServer),
                                   QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Webhook_Dia (Dia, %1) "
                                                  "Values (%2, 1)")
                                       .arg(coluna, kDiaSqlite)));
}

} // namespace talvora
