#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace talvora {

using CabecalhosHttp = std::vector<std::pair<QByteArray, QByteArray>>;

// One piece of a request body. A body is a sequence of pieces sent in order, so a large file can travel
// straight from disk (raw or base64-encoded on the fly) without a copy of it in memory.
struct TrechoCorpo {
    enum class Tipo { Bytes, Arquivo, ArquivoBase64 };
    Tipo tipo = Tipo::Bytes;
    QByteArray bytes;        // Tipo::Bytes
    QString caminhoArquivo;  // Tipo::Arquivo, Tipo::ArquivoBase64

    static TrechoCorpo deBytes(QByteArray b) { return {Tipo::Bytes, std::move(b), {}}; }
    static TrechoCorpo deArquivo(QString caminho) { return {Tipo::Arquivo, {}, std::move(caminho)}; }
    static TrechoCorpo deArquivoBase64(QString caminho) { return {Tipo::ArquivoBase64, {}, std::move(caminho)}; }
};

// One part of a multipart/form-data body. The HTTP layer writes the Content-Disposition line from
// `nome` and `nomeArquivo`; every other header line of the part comes from `cabecalhos`, in order.
struct ParteFormulario {
    QByteArray nome;
    QByteArray valor;          // used when caminhoArquivo is empty
    QString caminhoArquivo;    // streamed from disk when set
    QByteArray nomeArquivo;    // adds "; filename=..." to the disposition when not empty
    std::vector<QByteArray> cabecalhos;  // full header lines, e.g. "Content-Type: text/plain"
};

struct RequisicaoHttp {
    QByteArray metodo = "GET";  // GET, POST, PUT, DELETE, HEAD, ...
    QString url;
    CabecalhosHttp cabecalhos;  // sent in order; a name with an empty value removes a default header
    std::vector<TrechoCorpo> corpo;
    std::vector<ParteFormulario> formulario;  // when not empty, the body is multipart/form-data

    // A request whose body is one block of bytes.
    void definirCorpo(QByteArray bytes) {
        corpo.clear();
        corpo.push_back(TrechoCorpo::deBytes(std::move(bytes)));
    }
};

struct RespostaHttp {
    int status = 0;
    QByteArray textoStatus;  // reason phrase of the status line ("Created")
    CabecalhosHttp cabecalhos;
    QByteArray corpo;
    QByteArray linhaStatus; // the status line as received ("HTTP/1.1 201 Created")

    bool sucesso() const { return status >= 200 && status < 300; }
};

} // namespace talvora
