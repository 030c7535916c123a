#pragma once

#include "comum/PedidoParada.h"
#include "connection/EscolhaRede.h"
#include "db/ConfigConexao.h"
#include "http/OpcoesHttp.h"
#include "webhook/ConfiguracaoWebhook.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace talvora {

// The installation settings (one INI file). Every key is optional; the defaults are the documented values.
//
//   [Servico]  ChaveCrypt, EnderecoTesteInternet, VerificarInternet (0: a network without internet access,
//              where the gateway is local; sending never waits for the internet checks), FiltrarID, UrlTypeBot,
//              IntervaloFilaMs, IntervaloInternetMs, IntervaloAgendadoresMs, IntervaloInterpretarMs,
//              EsperasNovaTentativaSegundos, SessoesIndependentes (1: a paced session does not hold back the rows of
//              the others), CarenciaEncerramentoSegundos (how long a stop lets a send in flight finish)
//   [Banco]    Backend (embutido | sqlserver), PastaDados, DriverOdbc, ServidorPadrao, UsuarioPadrao,
//              TimeoutLoginSegundos, ArquivoUltimaConexao, ArquivoChave, ArquivoRedes (the network list),
//              DeslocamentoSenha (the shift of the list's scrambled passwords), Sincronizacao (completa | normal:
//              whether each commit of the embedded database waits for the disk)
//   [Console]  FoneTeste (the test number the desktop's test panel offers)
//   [ConnectTo] SQL Server client aliases, any key, values as the client tools write them
//   [Http]     TimeoutConexaoMs, SemProgressoSegundos (a request ends when nothing moves for that long; no limit
//              bounds a whole upload, so a large file on a slow line is never cut while it keeps moving),
//              TempoRespostaSegundos (the answer, once the request is sent), ArquivoCA, LimiteRespostaBytes
//   [Webhook]  the listener for the Evolution API's events, off without Porta: Porta, Endereco (127.0.0.1),
//              Segredo (required with Porta, at least 16 characters; the path is /webhook/<Segredo>; never logged
//              nor shown), Instancias (instance=ID_Sessao, comma-separated: loja=1, filial=4), Certificado and
//              ChavePrivada (PEM files; HTTPS when both are set), LimiteBytes (64 MiB: a larger body is refused),
//              TempoLeituraSegundos (30: a request still arriving after this is cut), MaxConexoes (8 requests
//              served at once), LimiteBuscaMidiaSegundos (240: after fetching a received file failed for this
//              long, its message is stored without the file)
struct Configuracao {
    QString arquivo; // where it was read from

    QString chaveCrypt;
    QString enderecoTesteInternet = QStringLiteral("www.google.com");
    bool verificarInternet = true;
    QString filtrarId;
    QString urlTypeBot;
    int intervaloFilaMs = 10000;
    int intervaloInternetMs = 5000;
    int intervaloAgendadoresMs = 5000;
    int intervaloInterpretarMs = 10000; // command matching: one received row per tick
    // A row the gateway could not take in passing is due again after each wait in turn; after the last
    // attempt it fails with the last reason.
    QList<int> esperasNovaTentativaSegundos{60, 300, 900};
    // The dispatcher takes the most urgent due row among the sessions that may send now, instead of waiting
    // for the session of the most urgent row.
    bool sessoesIndependentes = false;
    // A stop lets a send in flight, or a sent mark waiting for the disk, go on this long before giving up.
    int carenciaEncerramentoSegundos = 30;

    Backend backend = Backend::Embutido;
    QString pastaDados;
    QString driverOdbc = QStringLiteral("FreeTDS");
    QString servidorPadrao;
    QString usuarioPadrao;
    int timeoutLoginSegundos = 15;
    Sincronizacao sincronizacao = Sincronizacao::Completa;
    QString arquivoUltimaConexao;
    QString arquivoChave; // per-user protection key (empty: the default path)
    QString arquivoRedes;
    std::optional<int> deslocamentoSenha;
    AliasesSql aliasesSql;

    QString foneTeste;

    OpcoesHttp http;
    // The process's stop request, made by the entry point that handles stop signals; the service makes one
    // when none is given.
    std::shared_ptr<PedidoParada> parada;

    ConfiguracaoWebhook webhook;

    // What the file holds that no setting reads (unknown sections and keys, with the closest known name):
    // activity lines at start; the service still starts.
    QStringList avisos;

    // Reads the file; a missing file gives the defaults. Throws Erro when it cannot be read, holds bytes
    // that are not UTF-8 (the message names the line) or a value is not valid (the message names the key).
    static Configuracao ler(const QString& arquivo);

    // The key deciphers the gateway's credentials: when the file holding it can be read by other users, the line
    // the service and `check` show; empty otherwise.
    QString avisoPermissaoChave() const;

    // The connection settings for the embedded backend, or the defaults for SQL Server (server, user and
    // password come from the last connection).
    ConfigConexao configConexao() const;
    // What the network chooser reads and writes.
    OpcoesEscolhaRede opcoesEscolhaRede() const;
};

} // namespace talvora
