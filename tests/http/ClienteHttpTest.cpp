/*
 * Tests ClienteHttp::executar against ServidorFalso. A RequisicaoHttp carries a method, URL and
 * headers, plus either a body of TrechoCorpo pieces (plain bytes, a file sent raw, a file sent as
 * base64) or a multipart formulario. executar returns a RespostaHttp with status, status text and
 * body; an error status still comes back as a response, and erroDeStatus turns it into an ErroHttp
 * quoting the body briefly and escaped. A refused or dropped connection, a stall, an answer past
 * its time or size bound, a stop past its grace, or a file changed mid-send instead throws
 * ErroHttp, flagged by transporte, tempoEsgotado or pedidoEnviado. OpcoesHttp sets these limits
 * for each client.
 */
#include "http/ClienteHttp.h"
#include "http/InicioCorpo.h"
#include "support/ArquivoMutante.h"
#include "support/ServidorFalso.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;
using teste::RespostaFalsa;
using teste::ServidorFalso;

namespace {

// The request posted in most of these tests; the apikey value lets them check that it never
// reaches an error text.
RequisicaoHttp post(const ServidorFalso& s, QByteArray corpo) {
    RequisicaoHttp r;
    r.metodo = "POST";
    r.url = QString::fromUtf8(s.url("/message/sendText/loja"));
    r.cabecalhos = {{"Content-Type", "application/json"}, {"apikey", "segredo"}};
    r.definirCorpo(std::move(corpo));
    return r;
}

// Non-ASCII text must arrive as the same UTF-8 bytes, the status text is read from the status
// line, and no Expect header is sent.
TEST(ClienteHttp, SendsMethodPathHeadersAndBodyBytesAndReadsStatusLine) {
    ServidorFalso s;
    s.enfileirar({201, R"({"key":{"id":"X"}})", "application/json", "Created"});
    const QByteArray corpo = QString::fromUtf8(R"({"number":"5582","text":"olá 😀"})").toUtf8();
    const RespostaHttp r = ClienteHttp().executar(post(s, corpo));
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.textoStatus, "Created");
    EXPECT_EQ(r.corpo, R"({"key":{"id":"X"}})");
    const auto req = s.ultima();
    EXPECT_EQ(req.metodo, "POST");
    EXPECT_EQ(req.alvo, "/message/sendText/loja");
    EXPECT_EQ(req.cabecalho("apikey"), "segredo");
    EXPECT_EQ(req.cabecalho("Content-Type"), "application/json");
    EXPECT_EQ(req.corpo, corpo);
    EXPECT_FALSE(req.temCabecalho("Expect"));
}

TEST(ClienteHttp, ErrorStatusesComeBackAsResponses) {
    ServidorFalso s;
    s.enfileirar({404, R"({"status":404,"response":{"message":["nope"]}})"});
    // Only the URL is set here. A 404 still returns a response, and erroDeStatus builds "HTTP
    // <code> <status text>: <body>" while keeping the code.
    RequisicaoHttp r;
    r.url = QString::fromUtf8(s.url("/x"));
    const RespostaHttp resposta = ClienteHttp().executar(r);
    EXPECT_EQ(resposta.status, 404);
    EXPECT_FALSE(resposta.sucesso());
    const ErroHttp e = erroDeStatus(resposta);
    EXPECT_EQ(e.mensagem(), QStringLiteral(R"(HTTP 404 Not Found: {"status":404,"response":{"message":["nope"]}})"));
    EXPECT_EQ(e.status(), 404);
}

TEST(ClienteHttp, StreamsFilesRawAndAsBase64BetweenBytes) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("f.bin"));
    QByteArray conteudo;
    for (int i = 0; i < 700001; ++i) // not a multiple of the block size, nor of 3
        conteudo.append(char(i * 7));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();

    ServidorFalso s;
    RequisicaoHttp r = post(s, {});
    // 700001 is 3 × 233333 + 2, so the base64 ends in a padded group; the file goes once as base64
    // inside quotes and once raw, between byte pieces.
    r.corpo = {TrechoCorpo::deBytes("{\"media\":\""), TrechoCorpo::deArquivoBase64(caminho),
               TrechoCorpo::deBytes("\",\"raw\":"), TrechoCorpo::deArquivo(caminho), TrechoCorpo::deBytes("}")};
    EXPECT_EQ(ClienteHttp().executar(r).status, 200);
    EXPECT_EQ(s.ultima().corpo, "{\"media\":\"" + conteudo.toBase64() + "\",\"raw\":" + conteudo + "}");
}

TEST(ClienteHttp, MultipartPartsCarryTheirOwnHeaderLinesAndFileBytes) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("FOTO.JPG"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xff\xd8\x00binary", 9));
    f.close();

    ServidorFalso s;
    RequisicaoHttp r;
    r.metodo = "POST";
    r.url = QString::fromUtf8(s.url("/send"));
    // Each formulario entry holds a name, a value, a file path, a filename and header lines. A
    // part with a value sends its bytes, a part with a file sends the file's bytes, and the header
    // lines follow Content-Disposition in the order given.
    r.formulario = {{"body", "ação", {}, {}, {"Content-Type: text/plain; charset=\"utf-8\"", "Content-Transfer-Encoding: 8bit"}},
                    {"medias", {}, caminho, "FOTO.JPG", {"Content-Type: image/jpeg", "Content-Transfer-Encoding: binary"}}};
    EXPECT_EQ(ClienteHttp().executar(r).status, 200);
    const auto req = s.ultima();
    const QByteArray tipo = req.cabecalho("Content-Type");
    ASSERT_TRUE(tipo.startsWith("multipart/form-data; boundary="));
    // The boundary is the text after '=' with "--" in front; the body ends with that line plus
    // "--".
    const QByteArray b = "--" + tipo.mid(tipo.indexOf('=') + 1);
    EXPECT_EQ(req.corpo, b + "\r\nContent-Disposition: form-data; name=\"body\"\r\n"
                             "Content-Type: text/plain; charset=\"utf-8\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
                             QString::fromUtf8("ação").toUtf8() + "\r\n" + b +
                             "\r\nContent-Disposition: form-data; name=\"medias\"; filename=\"FOTO.JPG\"\r\n"
                             "Content-Type: image/jpeg\r\nContent-Transfer-Encoding: binary\r\n\r\n" +
                             QByteArray("\xff\xd8\x00binary", 9) + "\r\n" + b + "--\r\n");
}

TEST(ClienteHttp, RequestsThatDoNotCompleteThrowWithoutSecrets) {
    struct Caso {
        const char* nome;
        RespostaFalsa resposta;
    } casos[] = {{"dropped", {200, {}, {}, {}, 0, true}}, {"silent", {200, "{}", "application/json", {}, 9000, false}}};
    // "dropped" closes the connection without answering, and "silent" holds its answer for 9 s
    // against a 1 s no-progress limit. Both must be transport errors whose message leaves out the
    // apikey value.
    for (const auto& c : casos) {
        ServidorFalso s;
        s.enfileirar(c.resposta);
        OpcoesHttp o;
        o.semProgressoSegundos = 1;
        try {
            ClienteHttp(o).executar(post(s, "{}"));
            ADD_FAILURE() << c.nome << ": no error";
        } catch (const ErroHttp& e) {
            EXPECT_TRUE(e.transporte()) << c.nome;
            EXPECT_FALSE(e.mensagem().contains(QStringLiteral("segredo"))) << c.nome;
        }
    }
    RequisicaoHttp recusada;
    // Port 1 on loopback is expected to refuse the connection.
    recusada.url = QStringLiteral("http://127.0.0.1:1/");
    EXPECT_THROW(ClienteHttp().executar(recusada), ErroHttp);
}

TEST(ClienteHttp, MissingFileFailsBeforeAnythingIsSent) {
    ServidorFalso s;
    RequisicaoHttp r = post(s, {});
    // A missing file, whether a base64 piece or a form part, throws Erro before connecting, so the
    // server records nothing.
    r.corpo = {TrechoCorpo::deArquivoBase64(QStringLiteral("/nonexistent/a.pdf"))};
    EXPECT_THROW(ClienteHttp().executar(r), Erro);
    RequisicaoHttp m;
    m.metodo = "POST";
    m.url = QString::fromUtf8(s.url("/"));
    m.formulario = {{"medias", {}, QStringLiteral("/nonexistent/a.pdf"), "a.pdf", {}}};
    EXPECT_THROW(ClienteHttp().executar(m), Erro);
    EXPECT_TRUE(s.recebidas().isEmpty());
}

// Nothing bounds a whole request: a peer that keeps sending, however slowly, is waited for; one that moves
// nothing for the no-progress limit ends the request as a time-out.
TEST(ClienteHttp, APeerThatKeepsMovingIsWaitedForAndOneThatMovesNothingEndsAsATimeOut) {
    OpcoesHttp o;
    o.semProgressoSegundos = 1;
    {
        ServidorFalso s;
        RespostaFalsa gotejando{201, R"({"key":{"id":"3EB0"}})"};
        gotejando.gotejarMs = 150; // three seconds in all, never one without a byte
        s.enfileirar(gotejando);
        QElapsedTimer relogio;
        relogio.start();
        const RespostaHttp r = ClienteHttp(o).executar(post(s, "{}"));
        // Lasting at least three seconds proves that no bound on the whole request applies while
        // bytes keep coming.
        EXPECT_GE(relogio.elapsed(), 3000);
        EXPECT_EQ(r.status, 201);
        EXPECT_EQ(r.corpo, gotejando.corpo);
    }
    ServidorFalso s;
    // The answer is held back for a minute; the client must give up within three seconds, as a
    // time-out that is also a transport failure.
    s.enfileirar({200, "{}", "application/json", {}, 60000});
    RequisicaoHttp r;
    r.url = QString::fromUtf8(s.url("/"));
    QElapsedTimer relogio;
    relogio.start();
    try {
        ClienteHttp(o).executar(r);
        ADD_FAILURE() << "no error";
    } catch (const ErroHttp& e) {
        EXPECT_TRUE(e.tempoEsgotado()) << e.what();
        EXPECT_TRUE(e.transporte());
    }
    EXPECT_LT(relogio.elapsed(), 3000);
}

// The case of a large file on a slow line: the upload outlasts the no-progress limit several times over and
// still completes, byte for byte, because it never stops moving.
TEST(ClienteHttp, ALargeUploadOverASlowLineIsNotCutOffWhileItKeepsMoving) {
    QTemporaryDir pasta;
    const QString video = teste::gravarArquivoGrande(pasta, QStringLiteral("video.mp4"));
    ServidorFalso s;
    s.lerCorpoDevagar(25); // about 2.5 MB/s
    s.enfileirar({201, R"({"key":{"id":"3EB0"}})"});
    RequisicaoHttp r = post(s, {});
    r.corpo = {TrechoCorpo::deArquivo(video)};
    OpcoesHttp o;
    o.semProgressoSegundos = 1;
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(ClienteHttp(o).executar(r).status, 201);
    // The upload takes at least three times the one-second limit, yet the server gets every byte
    // of the file.
    EXPECT_GE(relogio.elapsed(), 3000);
    QFile f(video);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(s.ultima().corpo == f.readAll());
}

// An answer trickled a byte at a time keeps the line alive for ever; once the whole request is sent, the answer
// has a bound of its own. A slow upload is not the answer: it outlasts that bound and still completes.
TEST(ClienteHttp, AnAnswerTrickledAfterTheRequestEndsAtItsBoundWhileASlowUploadIsNeverCutByIt) {
    OpcoesHttp o;
    o.tempoRespostaSegundos = 1;
    {
        ServidorFalso s;
        RespostaFalsa gotejando{201, R"({"key":{"id":"3EB0"}})"};
        gotejando.gotejarMs = 500;
        s.enfileirar(gotejando);
        QElapsedTimer relogio;
        relogio.start();
        try {
            ClienteHttp(o).executar(post(s, "{}"));
            ADD_FAILURE() << "no error";
        } catch (const ErroHttp& e) {
            EXPECT_TRUE(e.tempoEsgotado()) << e.what();
            EXPECT_TRUE(e.pedidoEnviado());
            // With a byte every 500 ms the answer never stalls, yet it ends at its one-second
            // bound. The result is a time-out after the request was sent, and the message names
            // the bound.
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("a resposta não terminou em 1 s"))) << e.what();
        }
        EXPECT_LT(relogio.elapsed(), 8000);
    }
    QTemporaryDir pasta;
    const QString video = teste::gravarArquivoGrande(pasta, QStringLiteral("video.mp4"));
    ServidorFalso s;
    s.lerCorpoDevagar(25);
    s.enfileirar({201, R"({"key":{"id":"3EB0"}})"});
    RequisicaoHttp r = post(s, {});
    r.corpo = {TrechoCorpo::deArquivo(video)};
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(ClienteHttp(o).executar(r).status, 201);
    // The answer bound starts only once the body is sent, so an upload of two seconds or more
    // under a one-second bound still gets its 201.
    EXPECT_GE(relogio.elapsed(), 2000) << "the upload must outlast the answer's bound for this to show anything";
}

// A stop lets a request finish within its grace and ends one that outlives it, saying the whole request had
// been sent (the peer may have acted on it).
TEST(ClienteHttp, AStopEndsARequestThatOutlivesItsGraceAndLetsAQuickerOneFinish) {
    const struct {
        const char* nome;
        int carenciaSegundos;
        int atrasoRespostaMs;
        bool interrompida;
    } casos[] = {{"outlives the grace", 1, 60000, true}, {"answers within the grace", 10, 300, false}};
    // With 1 s of grace and an answer held 60 s, the request ends as Interrompido with
    // pedidoEnviado set; with 10 s of grace and an answer after 300 ms, it returns 201.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto parada = std::make_shared<PedidoParada>(c.carenciaSegundos);
        OpcoesHttp o;
        o.parada = parada;
        ServidorFalso s;
        s.enfileirar({201, R"({"key":{"id":"3EB0"}})", "application/json", {}, c.atrasoRespostaMs});
        // The stop is asked for as soon as the server has the request head, so the grace runs
        // while the answer is awaited.
        s.aoReceberCabeca([&] { parada->solicitar(); });
        QElapsedTimer relogio;
        relogio.start();
        try {
            const RespostaHttp r = ClienteHttp(o).executar(post(s, "{}"));
            EXPECT_FALSE(c.interrompida);
            EXPECT_EQ(r.status, 201);
        } catch (const ErroHttp& e) {
            EXPECT_TRUE(c.interrompida) << e.what();
            EXPECT_EQ(e.falhaTransporte(), ErroHttp::Transporte::Interrompido) << e.what();
            EXPECT_TRUE(e.pedidoEnviado());
        }
        EXPECT_LT(relogio.elapsed(), 8000);
    }
}

// A file that changes while it is sent fails the request with that reason before its last bytes leave: the
// peer never gets a body of the declared length, so it cannot take a half-written file, or JSON cut short, for
// a request.
TEST(ClienteHttp, AFileThatChangesWhileItIsSentFailsTheRequestBeforeItIsComplete) {
    // Each kind of change runs with the file sent as base64 and sent raw. Every run must leave the
    // server with less than the declared Content-Length and without the closing "\"}".
    for (const teste::Mudanca m : {teste::Mudanca::Cresce, teste::Mudanca::Encolhe, teste::Mudanca::Reescrito}) {
        QTemporaryDir pasta;
        const QString caminho = teste::gravarArquivoGrande(pasta, QStringLiteral("video.mp4"));
        for (const bool base64 : {true, false}) {
            ServidorFalso s;
            teste::mudarDuranteOEnvio(s, caminho, m);
            RequisicaoHttp r = post(s, {});
            r.corpo = {TrechoCorpo::deBytes("{\"media\":\""),
                       base64 ? TrechoCorpo::deArquivoBase64(caminho) : TrechoCorpo::deArquivo(caminho),
                       TrechoCorpo::deBytes("\"}")};
            try {
                ClienteHttp().executar(r);
                ADD_FAILURE() << teste::nomeMudanca(m) << ": no error";
            } catch (const ErroHttp& e) {
                EXPECT_EQ(e.mensagem(), QStringLiteral("O arquivo %1 mudou durante o envio").arg(caminho))
                    << teste::nomeMudanca(m);
                // A changed file is its own reason and is not reported as a time-out.
                EXPECT_FALSE(e.tempoEsgotado());
            }
            ASSERT_TRUE(s.aguardar(1));
            const auto recebida = s.ultima();
            EXPECT_LT(recebida.corpo.size(), recebida.cabecalho("Content-Length").toLongLong())
                << teste::nomeMudanca(m);
            EXPECT_FALSE(recebida.corpo.endsWith("\"}")) << teste::nomeMudanca(m);
            // The next case starts from the file as written.
            QFile::remove(caminho);
            teste::gravarArquivoGrande(pasta, QStringLiteral("video.mp4"));
        }
    }
}

TEST(ClienteHttp, AFormFilePartThatChangesWhileItIsSentFailsTheRequestBeforeItIsComplete) {
    QTemporaryDir pasta;
    const QString caminho = teste::gravarArquivoGrande(pasta, QStringLiteral("video.mp4"));
    ServidorFalso s;
    teste::mudarDuranteOEnvio(s, caminho, teste::Mudanca::Cresce);
    RequisicaoHttp r;
    r.metodo = "POST";
    r.url = QString::fromUtf8(s.url("/send"));
    // The file part comes first, so the number part after it must never go out.
    r.formulario = {{"medias", {}, caminho, "video.mp4", {"Content-Type: video/mp4"}},
                    {"number", "5582991234567", {}, {}, {}}};
    EXPECT_THROW(ClienteHttp().executar(r), ErroHttp);
    ASSERT_TRUE(s.aguardar(1));
    const auto recebida = s.ultima();
    EXPECT_LT(recebida.corpo.size(), recebida.cabecalho("Content-Length").toLongLong());
    EXPECT_FALSE(recebida.corpo.contains("name=\"number\""));
}

TEST(ClienteHttp, ADeviceTakesTheBodyAsItArrivesUpToItsOwnLimit) {
    const QByteArray corpo(300 * 1024, 'p');
    // Runs once with a device limit equal to the 300 KiB body, which must pass, and once a byte
    // lower, which must throw.
    for (const qint64 limite : {qint64(corpo.size()), qint64(corpo.size() - 1)}) {
        ServidorFalso s;
        s.enfileirar({200, corpo, "image/jpeg"});
        OpcoesHttp o;
        o.limiteRespostaBytes = 1024; // the answer limit does not apply to a device
        RequisicaoHttp r;
        r.url = QString::fromUtf8(s.url("/foto.jpg"));
        QBuffer destino;
        destino.open(QIODevice::WriteOnly);
        if (limite == corpo.size()) {
            // With a device, the body lands in it as it arrives and resposta.corpo stays empty.
            const RespostaHttp resposta = ClienteHttp(o).executar(r, destino, limite);
            EXPECT_EQ(resposta.status, 200);
            EXPECT_TRUE(resposta.corpo.isEmpty());
            EXPECT_EQ(destino.data(), corpo);
        } else {
            EXPECT_THROW(ClienteHttp(o).executar(r, destino, limite), ErroHttp);
        }
    }
}

TEST(ClienteHttp, AStatusErrorQuotesTheStartOfTheBodyAndKeepsItWhole) {
    RespostaHttp r;
    r.status = 502;
    r.textoStatus = "Bad Gateway";
    r.corpo = "<html>" + QByteArray(2 * 1024 * 1024, 'x') + "</html>";
    const ErroHttp e = erroDeStatus(r);
    // The quote keeps the first 500 characters, "<html>" (6) plus 494 x, then an ellipsis, while
    // corpo() keeps the whole body of over 2 MiB.
    EXPECT_EQ(e.mensagem(), "HTTP 502 Bad Gateway: <html>" + QString(494, u'x') + u'…');
    EXPECT_EQ(e.corpo(), r.corpo);
}

// A peer's bytes reach error texts, activity lines and rows: a line break or a NUL is shown, never acted on.
TEST(ClienteHttp, AStatusErrorShowsTheControlCharactersOfTheBodyEscaped) {
    RespostaHttp r;
    r.status = 400;
    // The length is given because the bytes hold a NUL.
    r.corpo = QByteArray("linha\nEnviado: registro 9\0fim\x1b[2J", 33);
    // A line break becomes \n, NUL becomes \0 and ESC becomes \x1b; with no status text, nothing
    // stands between the code and the colon.
    EXPECT_EQ(erroDeStatus(r).mensagem(), QStringLiteral("HTTP 400: linha\\nEnviado: registro 9\\0fim\\x1b[2J"));
}

// The limit is 256 × 1024 = 262144 bytes: exactly that arrives whole, while one byte more fails
// whatever the status. An announced 1 GiB and endless chunks fail too. Each failure is a transport
// error naming the limit, not a time-out.
TEST(ClienteHttp, AnswersPastTheLimitFailAtOnceAndAnswersUpToItArriveWhole) {
    constexpr int kLimite = 256 * 1024;
    const struct Caso {
        const char* nome;
        RespostaFalsa resposta;
        bool cabe;
    } casos[] = {
        {"exactly the limit", {200, QByteArray(kLimite, 'x')}, true},
        {"one byte past it", {200, QByteArray(kLimite + 1, 'x')}, false},
        {"error status past it", {500, QByteArray(kLimite + 1, 'x')}, false},
        {"1 GiB announced", RespostaFalsa::gerada(qint64(1) << 30), false},
        {"endless chunks", RespostaFalsa::gerada(-1), false},
    };
    for (const Caso& c : casos) {
        ServidorFalso s;
        s.enfileirar(c.resposta);
        OpcoesHttp o;
        o.limiteRespostaBytes = kLimite;
        RequisicaoHttp r;
        r.url = QString::fromUtf8(s.url("/grande"));
        QElapsedTimer relogio;
        relogio.start();
        try {
            const RespostaHttp resposta = ClienteHttp(o).executar(r);
            EXPECT_TRUE(c.cabe) << c.nome << ": no error";
            EXPECT_EQ(resposta.corpo, c.resposta.corpo) << c.nome;
        } catch (const ErroHttp& e) {
            EXPECT_FALSE(c.cabe) << c.nome << ": " << e.mensagem().toStdString();
            EXPECT_EQ(e.mensagem(), "Falha na requisição HTTP: a resposta excedeu o limite de 262144 bytes") << c.nome;
            EXPECT_TRUE(e.transporte()) << c.nome;
            EXPECT_FALSE(e.tempoEsgotado()) << c.nome;
        }
        // Well inside the default two-minute time-out an endless answer would otherwise run into.
        EXPECT_LT(relogio.elapsed(), 10000) << c.nome;
    }
}

} // namespace
