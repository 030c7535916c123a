/*
 * Renders the queue summary read by EstadoFila either as indented JSON or as text for the
 * operator, then writes the bytes to standard output. Both renderings walk the same kEstados
 * table, so a state added there appears in each, in the same position. Each table entry pairs a
 * JSON member name, a text caption and a pointer to the count field it reads. Dates are day-first
 * strings in text and year-first strings or null in JSON. A missing webhook summary becomes null
 * in JSON and an explanatory line in text.
 */
#include "daemon/ComandoStatus.h"

#include "daemon/ConexaoComando.h"
#include "queue/EstadoFila.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace talvora {
namespace {

// Day-first format for the operator. An invalid date formats as an empty string here, while
// jsonData emits null for it.
QString textoData(const QDateTime& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Invalid dates become JSON null, so programs can tell "no date" from a value. Valid dates use a
// sortable, year-first form without a time zone.
QJsonValue jsonData(const QDateTime& d) {
    return d.isValid() ? QJsonValue(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QJsonValue();
}

// The rows by state, in the order and with the captions of both renderings.
struct Estado {
    const char* membro;
    const char* legenda;
    // A pointer to member: r.linhas.*contagem reads this field of any Contagens value, which lets
    // one loop serve every row in both renderings.
    qint64 ResumoFila::Contagens::*contagem;
};
const Estado kEstados[] = {
    {"devidas", "Devidas (prontas para envio)", &ResumoFila::Contagens::devidas},
    {"agendadas", "Aguardando o horário agendado", &ResumoFila::Contagens::agendadas},
    {"nova_tentativa", "Aguardando nova tentativa", &ResumoFila::Contagens::novaTentativa},
    {"enviadas", "Enviadas", &ResumoFila::Contagens::enviadas},
    {"falhas", "Com falha", &ResumoFila::Contagens::falhas},
    {"falhas_descartadas", "Falhas descartadas", &ResumoFila::Contagens::descartadas},
    {"recebidas_aguardando", "Recebidas aguardando validação", &ResumoFila::Contagens::recebidasAguardando},
    {"desconsideradas", "Recebidas desconsideradas", &ResumoFila::Contagens::desconsideradas},
    {"nunca_devidas", "Nunca devidas (Prioridade ou Data_Agendado vazio)", &ResumoFila::Contagens::nuncaDevidas},
    {"prioridade_negativa", "Retidas por Prioridade negativa", &ResumoFila::Contagens::prioridadeNegativa},
    {"total", "Total", &ResumoFila::Contagens::total},
};

// Returns null when there is no webhook summary. Otherwise it returns the day's counters nested
// under "hoje" and one object per instance with its last connection state and when it began.
QJsonValue jsonWebhook(const std::optional<ResumoWebhook>& w) {
    if (!w)
        return QJsonValue();
    QJsonArray instancias;
    for (const ResumoWebhook::Instancia& i : w->instancias)
        instancias.append(QJsonObject{{QStringLiteral("instancia"), i.nome},
                                      {QStringLiteral("sessao"), i.sessao},
                                      {QStringLiteral("estado"), i.estado},
                                      {QStringLiteral("desde"), jsonData(i.desde)}});
    return QJsonObject{
        {QStringLiteral("hoje"), QJsonObject{{QStringLiteral("enviadas"), w->enviadas},
                                             {QStringLiteral("entregues"), w->entregues},
                                             {QStringLiteral("lidas"), w->lidas},
                                             {QStringLiteral("recebidas_webhook"), w->recebidas},
                                             {QStringLiteral("recusadas_webhook"), w->recusadas},
                                             {QStringLiteral("ids_desconhecidos"), w->idsDesconhecidos}}},
        {QStringLiteral("instancias"), instancias}};
}

QString textoWebhook(const std::optional<ResumoWebhook>& w) {
    if (!w)
        return QStringLiteral("Hoje: sem dados (as tabelas do webhook são criadas na próxima partida do serviço)\n");
    QString t = QStringLiteral("Hoje: %1 enviadas, %2 entregues, %3 lidas; webhook: %4 recebidas, %5 pedidos "
                               "recusados, %6 status de mensagens desconhecidas\n")
                    .arg(w->enviadas)
                    .arg(w->entregues)
                    .arg(w->lidas)
                    .arg(w->recebidas)
                    .arg(w->recusadas)
                    .arg(w->idsDesconhecidos);
    // An empty %1 leaves the heading bare when instance lines follow. With no instances, it says
    // that no connection event was received.
    t += QStringLiteral("Instâncias (webhook):%1\n")
             .arg(w->instancias.isEmpty() ? QStringLiteral(" nenhum evento de conexão recebido") : QString());
    for (const ResumoWebhook::Instancia& i : w->instancias)
        t += QStringLiteral("  %1 (sessão %2): %3 desde %4\n").arg(i.nome, i.sessao, i.estado, textoData(i.desde));
    return t;
}

QByteArray json(const ResumoFila& r) {
    QJsonObject linhas;
    for (const Estado& e : kEstados)
        linhas.insert(QLatin1String(e.membro), r.linhas.*e.contagem);
    QJsonValue ultimo;
    // ultimo stays a default QJsonValue, which is null, when nothing was ever sent, so
    // "ultimo_envio" prints as null.
    if (r.ultimoEnvio)
        ultimo = QJsonObject{{QStringLiteral("ordem"), r.ultimoEnvio->ordem.toLongLong()},
                             {QStringLiteral("sessao"), r.ultimoEnvio->sessao},
                             {QStringLiteral("fone"), r.ultimoEnvio->fone},
                             {QStringLiteral("data"), jsonData(r.ultimoEnvio->data)}};
    QJsonArray sessoes;
    for (const ResumoFila::Sessao& s : r.sessoes)
        sessoes.append(
            QJsonObject{{QStringLiteral("sessao"), s.id}, {QStringLiteral("proximo_envio"), jsonData(s.proximoEnvio)}});
    QJsonArray motivos;
    for (const ResumoFila::Motivo& m : r.motivos)
        motivos.append(QJsonObject{{QStringLiteral("erro"), m.erro},
                                   {QStringLiteral("quantidade"), m.quantidade},
                                   {QStringLiteral("ultima"), jsonData(m.ultima)}});
    const QJsonObject raiz{
        {QStringLiteral("agora"), jsonData(r.agora)},
        {QStringLiteral("linhas"), linhas},
        {QStringLiteral("ultimo_envio"), ultimo},
        {QStringLiteral("sessoes"), sessoes},
        {QStringLiteral("falhas_ultima_hora"),
         QJsonObject{{QStringLiteral("total"), r.falhasUltimaHora}, {QStringLiteral("motivos"), motivos}}},
        {QStringLiteral("despachante_ativo"), r.despachanteAtivo},
        {QStringLiteral("webhook"), jsonWebhook(r.webhook)},
    };
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

QString texto(const ResumoFila& r) {
    QString t = QStringLiteral("Fila em %1\n").arg(textoData(r.agora));
    for (const Estado& e : kEstados)
        t += QStringLiteral("  %1: %2\n").arg(QString::fromUtf8(e.legenda)).arg(r.linhas.*e.contagem);
    if (r.ultimoEnvio)
        t += QStringLiteral("Último envio: registro %1, sessão %2, %3, em %4\n")
                 .arg(r.ultimoEnvio->ordem, r.ultimoEnvio->sessao, r.ultimoEnvio->fone, textoData(r.ultimoEnvio->data));
    else
        t += QStringLiteral("Último envio: nenhum\n");
    t += QStringLiteral("Próximo envio por sessão:%1\n")
             .arg(r.sessoes.isEmpty() ? QStringLiteral(" nenhuma sessão") : QString());
    for (const ResumoFila::Sessao& s : r.sessoes)
        t += QStringLiteral("  Sessão %1: %2\n")
                 .arg(s.id, s.proximoEnvio.isValid() && s.proximoEnvio > r.agora ? textoData(s.proximoEnvio)
                                                                                 : QStringLiteral("já pode enviar"));
    t += QStringLiteral("Falhas na última hora: %1\n").arg(r.falhasUltimaHora);
    for (const ResumoFila::Motivo& m : r.motivos)
        t += QStringLiteral("  %1x, a última em %2: %3\n").arg(m.quantidade).arg(textoData(m.ultima), m.erro);
    // The note appears only when the list of reasons reached its cap and the hour's failure total
    // is larger than the number of listed reasons. With a cap of 5, five reasons and 12 failures
    // print the note; four reasons never do.
    if (r.motivos.size() < r.falhasUltimaHora && r.motivos.size() == ResumoFila::kMotivosMostrados)
        t += QStringLiteral("  (outros motivos omitidos)\n");
    t += r.despachanteAtivo ? QStringLiteral("Despachante: um serviço está enviando esta fila\n")
                            : QStringLiteral("Despachante: nenhum serviço está enviando esta fila\n");
    // The webhook lines always come last, after the dispatcher line.
    return t + textoWebhook(r.webhook);
}

} // namespace

// Opens a connection with the command's settings, reads the summary once and renders it. An Erro
// from opening or reading propagates to the caller, so 0 is returned only when both succeeded.
int ComandoStatus::executar(bool emJson) {
    const std::unique_ptr<Conexao> conexao = abrirConexaoComando(config_);
    const ResumoFila resumo = EstadoFila(*conexao).ler();
    // The text form is encoded as UTF-8 here. QJsonDocument::toJson already yields UTF-8, so both
    // forms go out as UTF-8 bytes.
    const QByteArray saida = emJson ? json(resumo) : texto(resumo).toUtf8();
    // Written as raw bytes with fwrite, so no console or locale conversion is applied to the
    // output.
    std::fwrite(saida.constData(), 1, size_t(saida.size()), stdout);
    return 0;
}

} // namespace talvora
