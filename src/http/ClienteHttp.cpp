#include "http/ClienteHttp.h"

#include "comum/TextoVisivel.h"
#include "http/InicioCorpo.h"
#include "http/LeitorCorpo.h"
#include "platform/EnvioPendenteSocket.h"

#include <QIODevice>
#include <chrono>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace talvora {
namespace {

struct Slist {
    curl_slist* lista = nullptr;
    ~Slist() { curl_slist_free_all(lista); }
    void add(const QByteArray& linha) { lista = curl_slist_append(lista, linha.constData()); }
};

// A body, or one file part of a form, read on demand; a read failure is kept to be reported instead of curl's
// bare "aborted by callback".
struct FonteCorpo {
    LeitorCorpo leitor;
    QString* erro;
};

struct Contexto {
    RespostaHttp resposta;
    std::vector<std::unique_ptr<FonteCorpo>> fontes;
    QString erroLeitura;

    FonteCorpo* novaFonte(std::vector<TrechoCorpo> trechos) {
        fontes.push_back(std::make_unique<FonteCorpo>(FonteCorpo{LeitorCorpo(std::move(trechos)), &erroLeitura}));
        return fontes.back().get();
    }
    QIODevice* destino = nullptr; // the body goes here instead of into the response when set
    qint64 limite = 0;
    qint64 recebidos = 0;
    QString causa; // why one of our callbacks stopped the transfer
    ErroHttp::Transporte transporteCausa = ErroHttp::Transporte::Outro;
    const OpcoesHttp* opcoes = nullptr;
    curl_socket_t socket = CURL_SOCKET_BAD;
    bool semCorpo = false;
    qint64 respostaDesdeMs = -1; // when the peer had the whole request: the answer's bound counts from here
};

qint64 agoraMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString excedeuLimite(qint64 limite) {
    return QStringLiteral("a resposta excedeu o limite de %1 bytes").arg(limite);
}

size_t aoReceber(char* dados, size_t tamanho, size_t n, void* usuario) {
    auto* ctx = static_cast<Contexto*>(usuario);
    const qint64 bytes = qint64(tamanho * n);
    if (bytes > ctx->limite - ctx->recebidos) {
        ctx->causa = excedeuLimite(ctx->limite);
        return 0;
    }
    ctx->recebidos += bytes;
    if (!ctx->destino) {
        ctx->resposta.corpo.append(dados, bytes);
    } else if (ctx->destino->write(dados, bytes) != bytes) {
        ctx->causa = QStringLiteral("falha ao gravar a resposta: %1").arg(ctx->destino->errorString());
        return 0;
    }
    return tamanho * n;
}

size_t aoReceberCabecalho(char* dados, size_t tamanho, size_t n, void* usuario) {
    auto* ctx = static_cast<Contexto*>(usuario);
    auto& r = ctx->resposta;
    const QByteArray linha = QByteArray(dados, qsizetype(tamanho * n)).trimmed();
    if (linha.startsWith("HTTP/")) {
        // A new status line (after "100 Continue" or a redirect) starts the headers afresh.
        r.cabecalhos.clear();
        r.linhaStatus = linha;
        const QList<QByteArray> partes = linha.split(' ');
        r.textoStatus = partes.size() > 2 ? linha.mid(partes[0].size() + partes[1].size() + 2) : QByteArray();
        // A final answer has begun: the peer read the request.
        if (ctx->respostaDesdeMs < 0 && partes.value(1).toInt() >= 200)
            ctx->respostaDesdeMs = agoraMs();
    } else if (const qsizetype dois = linha.indexOf(':'); dois > 0) {
        r.cabecalhos.emplace_back(linha.left(dois).trimmed(), linha.mid(dois + 1).trimmed());
    }
    return tamanho * n;
}

size_t aoEnviar(char* destino, size_t tamanho, size_t n, void* usuario) {
    auto* fonte = static_cast<FonteCorpo*>(usuario);
    try {
        return fonte->leitor.ler(destino, tamanho * n);
    } catch (const Erro& e) {
        *fonte->erro = e.mensagem();
        return CURL_READFUNC_ABORT;
    }
}

// Whether the request, handed over whole, still drains from the system's buffers towards the peer: a large
// upload on a slow line is not cut by the answer's bound while it moves.
bool aindaEnviando(curl_socket_t socket) {
    return socket != CURL_SOCKET_BAD && bytesNaoConfirmados(qintptr(socket)) > 0;
}

// The connection's socket, kept while the transfer runs (curl tells it only once the transfer is over).
int aoCriarSocket(void* usuario, curl_socket_t socket, curlsocktype) {
    static_cast<Contexto*>(usuario)->socket = socket;
    return CURL_SOCKOPT_OK;
}

int parar(Contexto& ctx, QString causa, ErroHttp::Transporte transporte) {
    ctx.causa = std::move(causa);
    ctx.transporteCausa = transporte;
    return 1;
}

// Called about once a second even when nothing moves: the owner's cancellation, the stop's grace and the bound
// on the answer are checked here.
int aoProgredir(void* usuario, curl_off_t, curl_off_t, curl_off_t totalEnvio, curl_off_t enviados) {
    auto& ctx = *static_cast<Contexto*>(usuario);
    const OpcoesHttp& o = *ctx.opcoes;
    if (o.cancelamento && o.cancelamento->load())
        return 1;
    if (o.parada && o.parada->carenciaEsgotada())
        return parar(ctx, QStringLiteral("interrompida pelo encerramento"), ErroHttp::Transporte::Interrompido);
    // Handed over: connected, and every body byte given to the socket (curl knows the body's size only once it
    // starts sending it).
    const bool entregue =
        ctx.socket != CURL_SOCKET_BAD && (ctx.semCorpo || (totalEnvio > 0 && enviados >= totalEnvio));
    if (ctx.respostaDesdeMs < 0 && entregue && !aindaEnviando(ctx.socket))
        ctx.respostaDesdeMs = agoraMs();
    if (ctx.respostaDesdeMs >= 0 && agoraMs() - ctx.respostaDesdeMs >= qint64(o.tempoRespostaSegundos) * 1000)
        return parar(ctx, QStringLiteral("a resposta não terminou em %1 s").arg(o.tempoRespostaSegundos),
                     ErroHttp::Transporte::TempoEsgotado);
    return 0;
}

ErroHttp::Transporte transporteDe(CURLcode codigo) {
    switch (codigo) {
    case CURLE_COULDNT_CONNECT:
        return ErroHttp::Transporte::ConexaoRecusada;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ErroHttp::Transporte::NomeNaoResolvido;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return ErroHttp::Transporte::Tls;
    case CURLE_OPERATION_TIMEDOUT:
        return ErroHttp::Transporte::TempoEsgotado;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return ErroHttp::Transporte::ConexaoInterrompida;
    default:
        return ErroHttp::Transporte::Outro;
    }
}

// Whether the peer received the whole request: every body byte for a request with a body, the request line
// and headers (the transfer had begun) for one without.
bool pedidoCompleto(CURL* h) {
    curl_off_t enviados = 0, total = -1, inicio = 0;
    curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &enviados);
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &total);
    curl_easy_getinfo(h, CURLINFO_STARTTRANSFER_TIME_T, &inicio);
    if (total > 0)
        return enviados >= total;
    curl_off_t preTransferencia = 0;
    curl_easy_getinfo(h, CURLINFO_PRETRANSFER_TIME_T, &preTransferencia);
    return preTransferencia > 0 || inicio > 0;
}

struct Mime {
    curl_mime* mime = nullptr;
    std::vector<std::unique_ptr<Slist>> cabecalhos;
    ~Mime() { curl_mime_free(mime); }
};

void montarFormulario(CURL* curl, Mime& m, Contexto& ctx, const std::vector<ParteFormulario>& partes) {
    m.mime = curl_mime_init(curl);
    for (const auto& p : partes) {
        curl_mimepart* parte = curl_mime_addpart(m.mime);
        curl_mime_name(parte, p.nome.constData());
        if (!p.caminhoArquivo.isEmpty()) {
            // Read like any body: exactly the size it had when opened here, before anything is sent.
            FonteCorpo* fonte = ctx.novaFonte({TrechoCorpo::deArquivo(p.caminhoArquivo)});
            curl_mime_data_cb(parte, curl_off_t(fonte->leitor.tamanho()), &aoEnviar, nullptr, nullptr, fonte);
        } else {
            curl_mime_data(parte, p.valor.constData(), size_t(p.valor.size()));
        }
        curl_mime_filename(parte, p.nomeArquivo.isEmpty() ? nullptr : p.nomeArquivo.constData());
        auto lista = std::make_unique<Slist>();
        for (const auto& linha : p.cabecalhos)
            lista->add(linha);
        curl_mime_headers(parte, lista->lista, 0);
        m.cabecalhos.push_back(std::move(lista));
    }
}

} // namespace

void ClienteHttp::iniciarGlobal() {
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

RespostaHttp ClienteHttp::executar(const RequisicaoHttp& requisicao) const {
    return transferir(requisicao, nullptr, opcoes_.limiteRespostaBytes);
}

RespostaHttp ClienteHttp::executar(const RequisicaoHttp& requisicao, QIODevice& destino, qint64 limiteBytes) const {
    return transferir(requisicao, &destino, limiteBytes);
}

RespostaHttp ClienteHttp::transferir(const RequisicaoHttp& req, QIODevice* destino, qint64 limiteBytes) const {
    iniciarGlobal();
    Contexto ctx;
    ctx.destino = destino;
    ctx.limite = limiteBytes;
    ctx.opcoes = &opcoes_;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw ErroHttp(QStringLiteral("Falha ao iniciar o cliente HTTP"));
    CURL* h = curl.get();
    const QByteArray url = req.url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(opcoes_.timeoutConexaoMs));
    // Below 1 byte per second, in either direction, for that long: the peer is gone.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(opcoes_.semProgressoSegundos));
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = opcoes_.arquivoCA.toLocal8Bit();
    if (!ca.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    // An announced length past the limit fails before any of the body is read (a HEAD answer announces a body
    // it does not send); the write callback catches the rest.
    if (req.metodo != "HEAD")
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limiteBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &aoReceber);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &ctx);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &aoReceberCabecalho);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &ctx);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &aoProgredir);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &ctx);
    curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &aoCriarSocket);
    curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &ctx);

    Slist cabecalhos;
    cabecalhos.add("Expect:");
    for (const auto& [nome, valor] : req.cabecalhos)
        cabecalhos.add(valor.isEmpty() ? nome + ':' : nome + ": " + valor);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos.lista);

    Mime mime;
    ctx.semCorpo = req.formulario.empty() && req.corpo.empty();
    if (!req.formulario.empty()) {
        montarFormulario(h, mime, ctx, req.formulario);
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.mime);
    } else if (!req.corpo.empty()) {
        FonteCorpo* fonte = ctx.novaFonte(req.corpo);
        curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, &aoEnviar);
        curl_easy_setopt(h, CURLOPT_READDATA, fonte);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(fonte->leitor.tamanho()));
        ctx.semCorpo = fonte->leitor.tamanho() == 0;
    }
    if (req.metodo == "HEAD")
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    else if (req.metodo != "GET" && req.metodo != "POST")
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, req.metodo.constData());
    else if (req.metodo == "POST" && req.corpo.empty() && req.formulario.empty())
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, 0L), curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");

    const CURLcode codigo = curl_easy_perform(h);
    if (codigo != CURLE_OK) {
        // A file that changed while it was read is the reason itself, not a failure of the network.
        if (!ctx.erroLeitura.isEmpty())
            throw ErroHttp(ctx.erroLeitura, 0, {}, ErroHttp::Transporte::Outro);
        const QString causa = !ctx.causa.isEmpty()                ? ctx.causa
                              : codigo == CURLE_FILESIZE_EXCEEDED ? excedeuLimite(limiteBytes)
                                                                  : QString::fromUtf8(curl_easy_strerror(codigo));
        const bool nosso = !ctx.causa.isEmpty() || codigo == CURLE_FILESIZE_EXCEEDED;
        throw ErroHttp(QStringLiteral("Falha na requisição HTTP: %1").arg(causa), 0, {},
                       nosso ? ctx.transporteCausa : transporteDe(codigo), pedidoCompleto(h));
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    ctx.resposta.status = int(status);
    return std::move(ctx.resposta);
}

ErroHttp erroDeStatus(const RespostaHttp& r) {
    QString texto = QStringLiteral("HTTP %1").arg(r.status);
    if (!r.textoStatus.isEmpty())
        texto += QLatin1Char(' ') + controlesEscapados(QString::fromUtf8(r.textoStatus));
    if (!r.corpo.isEmpty())
        texto += QStringLiteral(": ") + inicioDoCorpo(r.corpo);
    return ErroHttp(texto, r.status, r.corpo);
}

} // namespace talvora
