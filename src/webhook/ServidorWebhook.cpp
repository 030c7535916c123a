#include "webhook/ServidorWebhook.h"

#include "comum/Erro.h"
#include "webhook/GravadorWebhook.h"
#include "webhook/ServidorTls.h"
#include "webhook/TratadorEventos.h"

#include <httplib.h>

namespace talvora {
namespace {

// Compares in a time that depends on the secret's length only, so the answer's timing tells nothing of how
// much of a guess was right.
bool mesmoSegredo(const std::string& recebido, const std::string& segredo) {
    unsigned diferenca = recebido.size() == segredo.size() ? 0 : 1;
    for (std::size_t i = 0; i < segredo.size(); ++i)
        diferenca |= unsigned(uchar(segredo[i]) ^ uchar(i < recebido.size() ? recebido[i] : 0));
    return diferenca == 0;
}

void responder(httplib::Response& res, int status, const std::string& corpo) {
    res.status = status;
    res.set_content(corpo, "application/json");
}

} // namespace

struct ServidorWebhook::Http {
    std::unique_ptr<httplib::Server> servidor;
};

ServidorWebhook::ServidorWebhook(ConfiguracaoWebhook config, ConfigConexao banco, QString endpoint, QString token,
                                 OpcoesHttp http, RegistroAtividade& registro)
    : config_(std::move(config)), registro_(registro), gravador_(std::make_unique<GravadorWebhook>(std::move(banco))),
      http_(std::make_unique<Http>()) {
    // A fetched file may be as large as a posted one.
    http.limiteRespostaBytes = int(std::min<qint64>(config_.limiteBytes, std::numeric_limits<int>::max()));
    tratador_ = std::make_unique<TratadorEventos>(
        config_, *gravador_, BuscaMidia(std::move(endpoint), std::move(token), std::move(http)), registro_);
}

ServidorWebhook::~ServidorWebhook() {
    parar();
}

void ServidorWebhook::iniciar() {
    if (config_.https()) {
        http_->servidor = servidorTls(config_.certificado, config_.chavePrivada);
    } else {
        http_->servidor = std::make_unique<httplib::Server>();
    }
    httplib::Server& s = *http_->servidor;
    const int conexoes = config_.maxConexoes;
    s.new_task_queue = [conexoes] { return new httplib::ThreadPool(std::size_t(conexoes)); };
    s.set_read_timeout(config_.tempoLeituraSegundos, 0);
    s.set_write_timeout(config_.tempoLeituraSegundos, 0);
    // One request per connection: a refused body is never read, and nothing of it can be taken for a next request.
    s.set_keep_alive_max_count(1);
    s.set_payload_max_length(std::size_t(config_.limiteBytes));
    const std::string segredo = config_.segredo.toStdString();
    const qint64 limite = config_.limiteBytes;
    const auto tempo = std::chrono::seconds(config_.tempoLeituraSegundos);
    TratadorEventos& tratador = *tratador_;
    s.Post(R"(/webhook/([^/]+)(/[A-Za-z0-9._-]+)?)",
           [&tratador, segredo, limite, tempo](const httplib::Request& req, httplib::Response& res,
                                               const httplib::ContentReader& leitor) {
               if (!mesmoSegredo(req.matches[1].str(), segredo))
                   return responder(res, 401, R"({"erro":"não autorizado"})");
               if (req.is_multipart_form_data())
                   return responder(res, 400, R"({"erro":"corpo JSON esperado"})");
               const std::string tamanho = req.get_header_value("Content-Length");
               if (!tamanho.empty() && std::strtoull(tamanho.c_str(), nullptr, 10) > quint64(limite))
                   return responder(res, 413, R"({"erro":"corpo maior que o limite"})");
               std::string corpo;
               if (!tamanho.empty())
                   corpo.reserve(std::strtoull(tamanho.c_str(), nullptr, 10));
               // A client that keeps sending a little at a time is cut all the same.
               const auto limiteTempo = std::chrono::steady_clock::now() + tempo;
               bool grande = false;
               bool lento = false;
               const bool completo = leitor([&](const char* dados, std::size_t n) {
                   grande = qint64(corpo.size() + n) > limite;
                   lento = std::chrono::steady_clock::now() > limiteTempo;
                   if (grande || lento)
                       return false;
                   corpo.append(dados, n);
                   return true;
               });
               if (grande)
                   return responder(res, 413, R"({"erro":"corpo maior que o limite"})");
               if (lento || !completo)
                   return responder(res, 408, R"({"erro":"corpo incompleto"})");
               const TratadorEventos::Resposta r = tratador.tratar(corpo);
               responder(res, r.status, r.corpo);
           });
    // Every refused request counts once, whoever refused it; a 503 is no refusal (the event will come again).
    s.set_error_handler([&tratador](const httplib::Request&, httplib::Response& res) {
        if (res.status >= 400 && res.status < 500)
            tratador.contarRecusa();
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        // The text of an exception never goes out: it could carry anything.
        responder(res, 500, R"({"erro":"falha interna"})");
    });
    const std::string endereco = config_.endereco.toStdString();
    const int porta = *config_.porta;
    const bool ligado = porta == 0 ? (porta_ = s.bind_to_any_port(endereco)) > 0 : s.bind_to_port(endereco, porta);
    if (!ligado)
        throw Erro(QStringLiteral("Webhook: não foi possível escutar em %1:%2").arg(config_.endereco).arg(porta));
    if (porta != 0)
        porta_ = porta;
    thread_ = std::thread([&s] { s.listen_after_bind(); });
    // A stop asked before the loop runs would be lost and the join would wait for ever: wait for the loop.
    for (int i = 0; i < 1000 && !s.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    registro_.adicionar(QStringLiteral("Webhook: recebendo eventos em %1://%2:%3/webhook/…")
                            .arg(config_.https() ? QStringLiteral("https") : QStringLiteral("http"), config_.endereco)
                            .arg(porta_));
}

void ServidorWebhook::parar() {
    if (!thread_.joinable())
        return;
    http_->servidor->stop();
    thread_.join();
    registro_.adicionar(QStringLiteral("Webhook: parado"));
}

} // namespace talvora
