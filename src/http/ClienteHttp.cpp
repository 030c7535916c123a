#include "http/ClienteHttp.h"

#include "http/InicioCorpo.h"
#include "http/LeitorCorpo.h"

#include <QIODevice>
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

struct Contexto {
    RespostaHttp resposta;
    std::unique_ptr<LeitorCorpo> leitor;
    QIODevice* destino = nullptr; // the body goes here instead of into the response when set
    qint64 limite = 0;
    qint64 recebidos = 0;
    QString causa; // why one of our callbacks stopped the transfer
};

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
    auto& r = static_cast<Contexto*>(usuario)->resposta;
    const QByteArray linha = QByteArray(dados, qsizetype(tamanho * n)).trimmed();
    if (linha.startsWith("HTTP/")) {
        // A new status line (after "100 Continue" or a redirect) starts the headers afresh.
        r.cabecalhos.clear();
        const QList<QByteArray> partes = linha.split(' ');
        r.textoStatus = partes.size() > 2 ? linha.mid(partes[0].size() + partes[1].size() + 2) : QByteArray();
    } else if (const qsizetype dois = linha.indexOf(':'); dois > 0) {
        r.cabecalhos.emplace_back(linha.left(dois).trimmed(), linha.mid(dois + 1).trimmed());
    }
    return tamanho * n;
}

size_t aoEnviar(char* destino, size_t tamanho, size_t n, void* usuario) {
    auto* ctx = static_cast<Contexto*>(usuario);
    try {
        return ctx->leitor->ler(destino, tamanho * n);
    } catch (const Erro& e) {
        ctx->causa = e.mensagem();
        return CURL_READFUNC_ABORT;
    }
}

int aoProgredir(void* cancelamento, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancelamento)->load() ? 1 : 0;
}

struct Mime {
    curl_mime* mime = nullptr;
    std::vector<std::unique_ptr<Slist>> cabecalhos;
    ~Mime() { curl_mime_free(mime); }
};

void montarFormulario(CURL* curl, Mime& m, const std::vector<ParteFormulario>& partes) {
    m.mime = curl_mime_init(curl);
    for (const auto& p : partes) {
        curl_mimepart* parte = curl_mime_addpart(m.mime);
        curl_mime_name(parte, p.nome.constData());
        if (!p.caminhoArquivo.isEmpty()) {
            QFile arquivo(p.caminhoArquivo);
            if (!arquivo.open(QIODevice::ReadOnly))
                throw Erro(QStringLiteral("Arquivo não encontrado ou sem acesso: %1 (%2)")
                               .arg(p.caminhoArquivo, arquivo.errorString()));
            curl_mime_filedata(parte, p.caminhoArquivo.toLocal8Bit().constData());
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
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw ErroHttp(QStringLiteral("Falha ao iniciar o cliente HTTP"));
    CURL* h = curl.get();
    const QByteArray url = req.url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(opcoes_.timeoutConexaoMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(opcoes_.timeoutTotalMs));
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
    if (opcoes_.cancelamento) {
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &aoProgredir);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(opcoes_.cancelamento.get()));
    }

    Slist cabecalhos;
    cabecalhos.add("Expect:");
    for (const auto& [nome, valor] : req.cabecalhos)
        cabecalhos.add(valor.isEmpty() ? nome + ':' : nome + ": " + valor);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos.lista);

    Mime mime;
    if (!req.formulario.empty()) {
        montarFormulario(h, mime, req.formulario);
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.mime);
    } else if (!req.corpo.empty()) {
        ctx.leitor = std::make_unique<LeitorCorpo>(req.corpo);
        curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, &aoEnviar);
        curl_easy_setopt(h, CURLOPT_READDATA, &ctx);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(ctx.leitor->tamanho()));
    }
    if (req.metodo == "HEAD")
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    else if (req.metodo != "GET" && req.metodo != "POST")
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, req.metodo.constData());
    else if (req.metodo == "POST" && req.corpo.empty() && req.formulario.empty())
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, 0L), curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");

    const CURLcode codigo = curl_easy_perform(h);
    if (codigo != CURLE_OK) {
        const QString causa = !ctx.causa.isEmpty()                ? ctx.causa
                              : codigo == CURLE_FILESIZE_EXCEEDED ? excedeuLimite(limiteBytes)
                                                                  : QString::fromUtf8(curl_easy_strerror(codigo));
        throw ErroHttp(QStringLiteral("Falha na requisição HTTP: %1").arg(causa), 0, {},
                       codigo == CURLE_OPERATION_TIMEDOUT);
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    ctx.resposta.status = int(status);
    return std::move(ctx.resposta);
}

ErroHttp erroDeStatus(const RespostaHttp& r) {
    QString texto = QStringLiteral("HTTP %1").arg(r.status);
    if (!r.textoStatus.isEmpty())
        texto += QLatin1Char(' ') + QString::fromUtf8(r.textoStatus);
    if (!r.corpo.isEmpty())
        texto += QStringLiteral(": ") + inicioDoCorpo(r.corpo);
    return ErroHttp(texto, r.status, r.corpo);
}

} // namespace talvora
