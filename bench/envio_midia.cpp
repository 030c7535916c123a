// Sends a 50 MB file through the Evolution API client to a loopback server that discards the body, and prints
// the growth of the peak resident memory and the time. For comparison it then sends the same file the way a
// body held whole in memory costs: the file, its base64 text, the cleaned text, the JSON document, the JSON
// text and the request's copy of it.

#include "MemoriaProcesso.h"
#include "gateways/evolution/Base64Midia.h"
#include "gateways/evolution/IdMensagem.h"
#include "gateways/evolution/TApiFonivo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace talvora;

namespace {

using bench::picoMemoriaKiB;
using bench::zerarPico;

constexpr qint64 kTamanhoArquivo = 50LL * 1024 * 1024;

// One connection at a time on 127.0.0.1: reads the head, discards the body, answers like a real server.
class ServidorDescarte {
public:
    ServidorDescarte() {
        escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(escuta_, 4);
        socklen_t n = sizeof a;
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { laco(); });
    }
    ~ServidorDescarte() {
        ::shutdown(escuta_, SHUT_RDWR);
        ::close(escuta_);
        thread_.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta_); }
    long long ultimoCorpo() const { return corpo_; }

private:
    void laco() {
        for (;;) {
            const int s = ::accept(escuta_, nullptr, nullptr);
            if (s < 0)
                return;
            atender(s);
            ::close(s);
        }
    }
    void atender(int s) {
        std::string cabeca;
        char bloco[65536];
        long long restante = -1;
        while (restante < 0) {
            const ssize_t n = ::recv(s, bloco, sizeof bloco, 0);
            if (n <= 0)
                return;
            cabeca.append(bloco, size_t(n));
            const size_t fim = cabeca.find("\r\n\r\n");
            if (fim == std::string::npos)
                continue;
            const size_t campo = cabeca.find("Content-Length: ");
            const long long total = campo == std::string::npos ? 0 : std::stoll(cabeca.substr(campo + 16));
            corpo_ = total;
            restante = total - static_cast<long long>(cabeca.size() - fim - 4);
        }
        while (restante > 0) {
            const ssize_t n = ::recv(s, bloco, sizeof bloco, 0);
            if (n <= 0)
                return;
            restante -= n;
        }
        const std::string corpo =
            R"({"key":{"remoteJid":"5582991234567@s.whatsapp.net","fromMe":true,"id":"3EB0BENCH"}})";
        const std::string resposta = "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: " +
                                     std::to_string(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
        ::send(s, resposta.data(), resposta.size(), MSG_NOSIGNAL);
    }

    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<long long> corpo_{0};
    std::thread thread_;
};

// Random bytes written in 1 MiB pieces, so making the file does not raise the peak itself.
void criarArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw Erro(f.errorString());
    std::mt19937 gerador(2026);
    QByteArray pedaco(1024 * 1024, Qt::Uninitialized);
    for (qint64 escrito = 0; escrito < kTamanhoArquivo; escrito += pedaco.size()) {
        for (char& c : pedaco)
            c = char(gerador());
        f.write(pedaco);
    }
}

// The body built whole in memory, every stage kept alive until the request is sent, as a design that reads
// the file, encodes it, cleans the text, puts it in a JSON document and serialises that document holds them.
QString enviarInteiro(const QString& url, const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(f.errorString());
    const QByteArray arquivo = f.readAll();
    const QString base64 = QString::fromLatin1(arquivo.toBase64());
    const QString limpo = CleanInvalidBase64Chars(base64);
    const nlohmann::ordered_json documento{{"number", "5582991234567"}, {"mediatype", "image"},
                                           {"mimetype", "image/png"},   {"caption", "Nota"},
                                           {"fileName", "foto.png"},    {"media", limpo.toStdString()}};
    const std::string texto = documento.dump();
    RequisicaoHttp requisicao;
    requisicao.metodo = "POST";
    requisicao.url = url + QStringLiteral("/message/sendMedia/loja");
    requisicao.cabecalhos = {{"apikey", "chave"}, {"Content-Type", "application/json"}};
    requisicao.definirCorpo(QByteArray::fromStdString(texto));
    return idMensagemDaResposta(ClienteHttp().executar(requisicao).corpo).value_or(QString());
}

template <typename Envio> void medir(const char* nome, const ServidorDescarte& servidor, Envio envio) {
    zerarPico();
    const long antes = picoMemoriaKiB();
    QElapsedTimer relogio;
    relogio.start();
    const QString resultado = envio();
    const double segundos = double(relogio.nsecsElapsed()) / 1e9;
    const long depois = picoMemoriaKiB();
    const double crescimentoMiB = double(depois - antes) / 1024.0;
    std::printf("%-10s corpo %lld bytes, pico de memória %ld KiB -> %ld KiB, crescimento %.1f MiB (%.2f x o arquivo), "
                "%.2f s, resposta %s\n",
                nome, servidor.ultimoCorpo(), antes, depois, crescimentoMiB,
                crescimentoMiB / (double(kTamanhoArquivo) / (1024.0 * 1024.0)), segundos,
                resultado.toUtf8().left(40).constData());
}

} // namespace

int main() {
    ClienteHttp::iniciarGlobal();
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("foto.png"));
    criarArquivo(caminho);
    ServidorDescarte servidor;

    TApiFonivo api;
    api.setEvolutionApiURL(servidor.url());
    api.setChaveApi(QStringLiteral("chave"));
    api.setNomeInstancia(QStringLiteral("loja"));
    api.setVersionAPI(TVersionOption::V2);
    std::printf("arquivo de %lld bytes\n", kTamanhoArquivo);
    medir("em fluxo", servidor, [&] {
        return api.EnviarMensagemDeMidia(QStringLiteral("5582991234567"), {}, QStringLiteral("Nota"), caminho);
    });
    medir("inteiro", servidor, [&] { return enviarInteiro(servidor.url(), caminho); });
    return 0;
}
