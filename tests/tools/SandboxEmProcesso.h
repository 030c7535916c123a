#pragma once

#include "ServidorSandbox.h"

#include <sstream>
#include <thread>

namespace talvora::teste {

// The sandbox gateway served on a free loopback port for the life of a test, printing into memory.
class SandboxEmProcesso {
public:
    static constexpr const char* kChave = "chave-evolution";
    static constexpr const char* kToken = "token-ticket";

    // `geracao` and `tempos`: the customer's side (webhook events), which a test wants quick.
    explicit SandboxEmProcesso(int geracao = 2, sandbox::ClienteSimulado::Tempos tempos = {})
        : servidor_({kChave, kToken, "/api/messages/send", geracao, "loja", tempos}, quadro_) {
        porta_ = servidor_.vincular(0);
        thread_ = std::thread([this] { servidor_.servir(); });
    }
    ~SandboxEmProcesso() {
        servidor_.parar();
        thread_.join();
    }
    QString url(const QString& caminho) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(porta_).arg(caminho);
    }
    int porta() const { return porta_; }
    sandbox::ClienteSimulado& cliente() { return servidor_.cliente(); }
    // Lines printed so far; each handler prints before it answers, so a finished request's line is here.
    QStringList linhas() const { return QString::fromStdString(saida_.str()).split(u'\n', Qt::SkipEmptyParts); }

private:
    std::ostringstream saida_;
    sandbox::QuadroMensagens quadro_{saida_};
    sandbox::ServidorSandbox servidor_;
    int porta_ = -1;
    std::thread thread_;
};

} // namespace talvora::teste
