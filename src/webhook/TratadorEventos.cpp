/*
 * Turns one posted webhook body into an HTTP status and JSON answer. It parses the event and
 * answers 200 at once for unknown or ignored kinds. Otherwise it maps the event's instance to a
 * session through the configured instances and hands messages, delivery statuses and connection
 * changes to the store through the gravador's executar, adding activity lines where a change is
 * worth telling. An Erro from any store step or media fetch becomes a 503, so the sender posts the
 * event again. Media fetch failures are remembered per session and message in primeiraFalha_,
 * under mutex_, so a retried post can give up after the configured limit.
 */
#include "webhook/TratadorEventos.h"

#include "comum/Erro.h"

namespace talvora {
namespace {

// Gives the words for a connection change's activity line; a state other than the three known ones
// is shown as it came, e.g. "refused" gives "estado refused".
QString palavrasEstado(const QString& estado) {
    if (estado == QLatin1String("open"))
        return QStringLiteral("conexão aberta");
    if (estado == QLatin1String("connecting"))
        return QStringLiteral("conectando");
    if (estado == QLatin1String("close"))
        return QStringLiteral("conexão fechada");
    return QStringLiteral("estado %1").arg(estado);
}

// The one body that every successful answer shares.
const std::string kOk = R"({"ok":true})";

} // namespace

TratadorEventos::TratadorEventos(const ConfiguracaoWebhook& config, GravadorWebhook& gravador, BuscaMidia busca,
                                 RegistroAtividade& registro)
    : config_(config), gravador_(gravador), busca_(std::move(busca)), registro_(registro) {}

// Parsing comes first and apart: an EventoInvalido answers 400 before any store step, because
// posting the same bytes again cannot make them readable. Everything after it runs in one try, so
// an Erro from any store call or fetch gives 503 with the event and instance logged.
TratadorEventos::Resposta TratadorEventos::tratar(const std::string& corpo) {
    EventoWebhook e;
    try {
        e = lerEventoWebhook(corpo);
    } catch (const EventoInvalido& erro) {
        return {400, nlohmann::json{{"erro", erro.what()}}.dump()};
    }
    try {
        if (e.tipo == EventoWebhook::Tipo::Desconhecido) {
            // Unknown kinds are still counted in the store before the 200; if the count throws,
            // the catch below turns it into 503.
            gravador_.executar([](ArmazemWebhook& a) { a.contar(ArmazemWebhook::Contador::EventosDesconhecidos); });
            return {200, kOk};
        }
        if (e.tipo == EventoWebhook::Tipo::Ignorado)
            return {200, kOk};
        // Looks the instance name up in the configured instances; the value found is the session
        // that the store rows use.
        const auto sessao = config_.instancias.constFind(e.instancia);
        if (sessao == config_.instancias.constEnd()) {
            // Answered as stored: posting it again would change nothing until the settings name the instance.
            registro_.adicionar(QStringLiteral("Webhook: evento %1 da instância '%2', que [Webhook] Instancias não "
                                               "nomeia: ignorado")
                                    .arg(QString::fromStdString(e.evento), e.instancia.left(100)));
            return {200, kOk};
        }
        // Only message events return their own answer; status and connection fall through to the
        // shared 200 after their store call. Desconhecido and Ignorado never get here, having
        // returned above.
        switch (e.tipo) {
        case EventoWebhook::Tipo::MensagemRecebida:
            return mensagem(e, *sessao);
        case EventoWebhook::Tipo::Status:
            status(e, *sessao);
            break;
        case EventoWebhook::Tipo::Conexao:
            conexao(e, *sessao);
            break;
        default:
            break;
        }
        return {200, kOk};
    } catch (const Erro& erro) {
        registro_.adicionar(QStringLiteral("Webhook: evento %1 da instância %2 não gravado (o servidor o enviará de "
                                           "novo): %3")
                                .arg(QString::fromStdString(e.evento), e.instancia, erro.mensagem()));
        // The answer body names no detail of the failure; that goes only to the activity line
        // above.
        return {503, nlohmann::json{{"erro", "indisponível; tente de novo"}}.dump()};
    }
}

// A message whose media content came empty is first checked against what the store already holds
// for this session and message id. A repeat answers 200 without fetching or writing again.
// Otherwise the content is fetched, which may throw and so give 503, before the row is written.
// Messages without media, or with the content in the event, go straight to the write.
TratadorEventos::Resposta TratadorEventos::mensagem(EventoWebhook& e, const QString& sessao) {
    if (e.midia && e.midia->conteudo().empty()) {
        bool repetida = false;
        gravador_.executar([&](ArmazemWebhook& a) { repetida = a.recebida(sessao, e.idMsg); });
        if (repetida)
            return {200, kOk};
        buscarConteudo(e, sessao);
    }
    gravador_.executar([&](ArmazemWebhook& a) { a.gravarRecebida(sessao, e); });
    return {200, kOk};
}

void TratadorEventos::buscarConteudo(EventoWebhook& e, const QString& sessao) {
    // Joins session and message id with a newline, so the same id under two sessions is tracked
    // apart, e.g. session "1" and id "ABC" give "1\nABC".
    const QString chave = sessao + QLatin1Char('\n') + e.idMsg;
    // Taken before the fetch, so a first failure is timed from when this attempt started.
    const auto agora = std::chrono::steady_clock::now();
    try {
        // On success any earlier failure time for this message is dropped, so a later failure
        // starts a new window.
        e.midia->proprio = busca_.buscar(e.instancia, e.idMsg);
        std::lock_guard trava(mutex_);
        primeiraFalha_.remove(chave);
    } catch (const Erro& erro) {
        std::unique_lock trava(mutex_);
        // The first failure starts the window at now; later ones keep the stored start. With
        // limiteBuscaMidiaSegundos 60, a failure 20 s after the first is rethrown (503), and one
        // 61 s after it is logged and swallowed.
        const auto primeira = primeiraFalha_.contains(chave) ? primeiraFalha_.value(chave) : agora;
        if (agora - primeira < std::chrono::seconds(config_.limiteBuscaMidiaSegundos)) {
            primeiraFalha_.insert(chave, primeira);
            // The map is no longer needed, so unlocking here keeps other request threads from
            // waiting while the error text is built.
            trava.unlock();
            throw Erro(
                QStringLiteral("arquivo da mensagem %1 não obtido do servidor: %2").arg(e.idMsg, erro.mensagem()));
        }
        // Past the limit the entry is dropped and the function returns normally with the content
        // still empty, so mensagem writes the row without the file.
        primeiraFalha_.remove(chave);
        trava.unlock();
        registro_.adicionar(QStringLiteral("Webhook: arquivo da mensagem %1 (instância %2) não obtido em %3 s; a "
                                           "mensagem é gravada sem o arquivo: %4")
                                .arg(e.idMsg, e.instancia)
                                .arg(config_.limiteBuscaMidiaSegundos)
                                .arg(erro.mensagem()));
    }
}

// gravarStatus reports which queue rows the message id matched (ordens) and whether it was already
// delivered or read; with no matching rows nothing is logged.
void TratadorEventos::status(const EventoWebhook& e, const QString& sessao) {
    ArmazemWebhook::Status s;
    gravador_.executar([&](ArmazemWebhook& a) { s = a.gravarStatus(sessao, e); });
    // A failure reported after the message reached the phone says nothing new.
    if (e.situacao == EventoWebhook::Situacao::Erro && !s.ordens.isEmpty() && !s.entregueOuLida)
        registro_.adicionar(QStringLiteral("Instância %1: o WhatsApp informou erro na entrega da mensagem %2 "
                                           "(registro %3)")
                                .arg(e.instancia, e.idMsg, s.ordens.join(QStringLiteral(", "))));
}

// Only a change, as gravarConexao reports it, adds an activity line.
void TratadorEventos::conexao(const EventoWebhook& e, const QString& sessao) {
    bool mudou = false;
    gravador_.executar([&](ArmazemWebhook& a) { mudou = a.gravarConexao(e.instancia, sessao, e.estado); });
    if (mudou)
        registro_.adicionar(QStringLiteral("Instância %1: %2").arg(e.instancia, palavrasEstado(e.estado)));
}

// Called for refused requests outside tratar. A store failure here is only logged and never
// thrown, since the refusal's answer does not depend on the count.
void TratadorEventos::contarRecusa() {
    try {
        gravador_.executar([](ArmazemWebhook& a) { a.contar(ArmazemWebhook::Contador::Recusadas); });
    } catch (const Erro& erro) {
        registro_.erro(QStringLiteral("Webhook: recusa não contada: ") + erro.mensagem());
    }
}

} // namespace talvora
