/*
 * Runs the simulated customer's event queue. Public calls add timed Pendente entries to a multimap
 * under the mutex and wake the worker thread. The worker posts each due entry to the webhook and
 * queues a failed one again for later. The constructor starts the worker and the destructor sets
 * parar_, wakes it and joins it. The worker copies the URL and mode, then releases the lock during
 * the HTTP post, so a slow listener never blocks the public calls.
 */
#include "ClienteSimulado.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <httplib.h>

namespace talvora::sandbox {
namespace {

qint64 agoraMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// "messages.upsert" → "/messages-upsert", the path a server appends when it posts by event.
std::string caminhoDoEvento(std::string evento) {
    for (char& c : evento)
        if (c == '.' || c == '_')
            c = '-';
    return "/" + evento;
}

} // namespace

ClienteSimulado::ClienteSimulado(int geracao, std::string instancia, QuadroMensagens& quadro, Tempos tempos)
    : quadro_(quadro), tempos_(tempos) {
    origem_.geracao = geracao;
    origem_.instancia = std::move(instancia);
    thread_ = std::thread([this] { laco(); });
}

ClienteSimulado::~ClienteSimulado() {
    {
        // parar_ is set under the lock, so the worker cannot miss it between checking it and
        // starting to wait.
        std::lock_guard trava(mutex_);
        parar_ = true;
    }
    mudou_.notify_all();
    thread_.join();
}

bool ClienteSimulado::definirWebhook(const std::string& url, bool porEvento) {
    if (!url.empty() && url.rfind("http://", 0) != 0)
        return false;
    {
        std::lock_guard trava(mutex_);
        origem_.destino = url;
        porEvento_ = porEvento;
    }
    // Wakes the worker, which may hold customer messages that were waiting for a URL.
    mudou_.notify_all();
    return true;
}

std::string ClienteSimulado::webhook() const {
    std::lock_guard trava(mutex_);
    return origem_.destino;
}

bool ClienteSimulado::porEvento() const {
    std::lock_guard trava(mutex_);
    return porEvento_;
}

void ClienteSimulado::definirServidor(const std::string& url) {
    std::lock_guard trava(mutex_);
    origem_.servidor = url;
}

void ClienteSimulado::mensagemDoCliente(const std::string& numero, const std::string& nome, const std::string& texto) {
    // The id is "3A" followed by a random 64-bit value in uppercase hex.
    const QByteArray id = "3A" + QByteArray::number(QRandomGenerator::global()->generate64(), 16).toUpper();
    std::lock_guard trava(mutex_);
    // Queued as due now; with no webhook it waits in the queue until one is set.
    fila_.emplace(Relogio::now(), Pendente{mensagemRecebida(origem_, numero, nome, texto, id.toStdString(), agoraMs()),
                                           "messages.upsert de " + numero + " \"" + texto + "\""});
    mudou_.notify_all();
}

void ClienteSimulado::mensagemEnviada(const std::string& remoteJid, const std::string& id) {
    std::lock_guard trava(mutex_);
    // Without a webhook nobody hears the receipts; keeping them would flood one set much later.
    if (origem_.destino.empty())
        return;
    // Both receipts are timed from the same instant: with the default times, delivery comes at
    // +2000 ms and reading at +4000 ms.
    const auto agora = Relogio::now();
    for (const auto& [status, atrasoMs] :
         {std::pair{"DELIVERY_ACK", tempos_.entregaMs}, std::pair{"READ", tempos_.leituraMs}}) {
        // The event's own time is when the phone would report it.
        Pendente p{atualizacaoStatus(origem_, remoteJid, id, status, agoraMs() + atrasoMs),
                   std::string("messages.update ") + status + " de " + id};
        fila_.emplace(agora + std::chrono::milliseconds(atrasoMs), std::move(p));
    }
    mudou_.notify_all();
}

void ClienteSimulado::laco() {
    std::unique_lock trava(mutex_);
    while (!parar_) {
        // With no destination it waits even if entries are due; the notify in definirWebhook wakes
        // it.
        if (fila_.empty() || origem_.destino.empty()) {
            mudou_.wait(trava);
            continue;
        }
        const auto primeiro = fila_.begin();
        // The multimap is ordered by time, so begin() is the earliest entry. A notify can end the
        // wait early, and the loop then checks again.
        if (primeiro->first > Relogio::now()) {
            mudou_.wait_until(trava, primeiro->first);
            continue;
        }
        Pendente p = std::move(primeiro->second);
        fila_.erase(primeiro);
        const std::string url = origem_.destino;
        const bool porEvento = porEvento_;
        // Unlocked for the post; the entry was already taken out of the queue, so nothing else
        // touches it.
        trava.unlock();
        std::string resultado;
        const bool aceito = postar(p, url, porEvento, resultado);
        ++p.tentativa;
        // With the defaults, an event is dropped after 60 failed posts spaced about 1000 ms apart,
        // plus the time each post takes.
        const bool desistir = !aceito && p.tentativa >= tempos_.tentativas;
        quadro_.escrever(QString::fromStdString("webhook: " + p.resumo + " → " + resultado +
                                                (aceito     ? ""
                                                 : desistir ? " (desistiu)"
                                                            : " (nova tentativa)")));
        trava.lock();
        // Queued again at now plus the retry delay, so events that fall due sooner are sent before
        // it.
        if (!aceito && !desistir)
            fila_.emplace(Relogio::now() + std::chrono::milliseconds(tempos_.novaTentativaMs), std::move(p));
    }
}

bool ClienteSimulado::postar(const Pendente& p, const std::string& url, bool porEvento, std::string& resultado) {
    // "http://host:port/path…": the client takes the origin, the request the rest.
    const std::size_t inicioCaminho = url.find('/', std::string("http://").size());
    const std::string origem = url.substr(0, inicioCaminho);
    std::string caminho = inicioCaminho == std::string::npos ? "/" : url.substr(inicioCaminho);
    if (porEvento)
        caminho += caminhoDoEvento(p.corpo["event"]);
    httplib::Client cliente(origem);
    cliente.set_connection_timeout(5);
    cliente.set_read_timeout(30);
    const httplib::Headers cabecalhos{{"Accept", "application/json, text/plain, */*"}, {"User-Agent", "axios/1.22.0"}};
    // The body is serialised from the same stored JSON on each attempt, so a retry sends identical
    // bytes.
    const auto r = cliente.Post(caminho, cabecalhos, p.corpo.dump(), "application/json");
    if (!r) {
        resultado = "sem resposta (" + httplib::to_string(r.error()) + ")";
        return false;
    }
    resultado = "HTTP " + std::to_string(r->status);
    // Only a 2xx status counts as accepted; any other status, like no response, leads to a retry.
    return r->status >= 200 && r->status < 300;
}

} // namespace talvora::sandbox
