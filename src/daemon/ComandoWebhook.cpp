/*
 * Implements `webhook set` and `webhook show` against the Evolution API. Both go through
 * configurarCliente, which reads the service parameters row and points a TApiFonivo client at the
 * server. `set` first checks --url and the [Webhook] Segredo, then asks the server version, then
 * stores a webhook whose URL ends in "/webhook/" plus the percent-encoded secret. Every failure
 * becomes an Encerramento carrying its own exit code. It is caught at the top of definir or
 * mostrar and printed through Mascara, so the secret does not reach the console.
 */
#include "daemon/ComandoWebhook.h"

#include "app/ParametrosServico.h"
#include "comum/Erro.h"
#include "daemon/ConexaoComando.h"
#include "gateways/evolution/TApiFonivo.h"
#include "platform/SaidaConsole.h"

#include <QUrl>
#include <cstdio>

namespace talvora {
namespace {

// What the listener stores: received messages, delivery and read updates, the answers it sent, connection states.
const QStringList kEventos{QStringLiteral("MESSAGES_UPSERT"), QStringLiteral("MESSAGES_UPDATE"),
                           QStringLiteral("SEND_MESSAGE"), QStringLiteral("CONNECTION_UPDATE")};
// Fixed replacement text, so the printed mask does not reveal the secret's length either.
const QString kMascara = QStringLiteral("********");

// A failure that ends the command with its own exit code.
struct Encerramento {
    int saida;
    QString texto;
};

// The secret travels in the path only: every text printed hides it, raw or percent-encoded, and in a URL the
// segment after "/webhook/" is hidden too (the server may keep an older secret).
class Mascara {
public:
    // With an empty secret, texto leaves text unchanged, but url still hides the segment after
    // "/webhook/".
    explicit Mascara(QString segredo) : segredo_(std::move(segredo)) {}
    QString texto(QString t) const {
        if (!segredo_.isEmpty()) {
            // Both spellings are replaced because the URL sent to the server carries the
            // percent-encoded form. For example, a secret "a b" appears in the URL as "a%20b".
            t.replace(segredo_, kMascara);
            t.replace(QString::fromLatin1(QUrl::toPercentEncoding(segredo_)), kMascara);
        }
        return t;
    }
    QString url(const QString& u) const {
        QString t = texto(u);
        const QLatin1String marca("/webhook/");
        // lastIndexOf picks the final "/webhook/", so it is the trailing segment, where definir
        // places the secret, that gets hidden.
        const qsizetype inicio = t.lastIndexOf(marca);
        if (inicio >= 0) {
            const qsizetype segmento = inicio + marca.size();
            qsizetype fim = segmento;
            while (fim < t.size() && t[fim] != u'/' && t[fim] != u'?' && t[fim] != u'#')
                ++fim;
            // An empty segment, as in a URL ending in "/webhook/", is left as it is instead of
            // gaining a mask.
            if (fim > segmento)
                t.replace(segmento, fim - segmento, kMascara);
        }
        return t;
    }

private:
    QString segredo_;
};

void imprimir(const QString& texto) {
    SaidaConsole::escrever(stdout, texto + QLatin1Char('\n'));
}

// The listener's base address as given: http or https, a host, no query, fragment or credentials.
QString urlBase(const QString& texto) {
    // StrictMode makes malformed percent-encoding or invalid characters yield an invalid URL,
    // instead of having them corrected without notice.
    const QUrl url(texto, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        throw Encerramento{ComandoWebhook::Uso,
                           QStringLiteral("URL inválida: \"%1\" (use o endereço em que a Evolution API alcança este "
                                          "serviço, como http://192.168.0.10:8085, sem consulta nem fragmento)")
                               .arg(texto)};
    QString base = url.toString(QUrl::FullyEncoded);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString segredoConfigurado(const Configuracao& config) {
    const QString& segredo = config.webhook.segredo;
    // The length is counted in QString units and checked before any database or network access, so
    // a short or missing secret fails with usage code 2.
    if (segredo.size() < ConfiguracaoWebhook::kSegredoMinimo)
        throw Encerramento{ComandoWebhook::Uso,
                           QStringLiteral("Defina [Webhook] Segredo no arquivo de configuração, com %1 caracteres ou "
                                          "mais: ele protege o endereço em que o serviço recebe os eventos")
                               .arg(ConfiguracaoWebhook::kSegredoMinimo)};
    return segredo;
}

// The client over the service parameters row, as the service configures it.
void configurarCliente(const Configuracao& config, const QString& instancia, TApiFonivo& api) {
    // The connection is released when this function returns; only the values set on api are used
    // afterwards.
    const std::unique_ptr<Conexao> conexao = abrirConexaoComando(config);
    RegistroAtividade registro;
    // Activity lines from reading the parameters go to standard error, which leaves standard
    // output for the command's own result.
    QObject::connect(&registro, &RegistroAtividade::linhaAdicionada,
                     [](const QString& linha) { SaidaConsole::escrever(stderr, linha + QLatin1Char('\n')); });
    EstadoServico estado;
    // A false return from ler ends the command with exit code 3, the same code as a row that does
    // not point to the Evolution API.
    if (!ParametrosServico::ler(*conexao, CifraConfiguracao(config.chaveCrypt), registro, estado))
        throw Encerramento{ComandoWebhook::SemParametros,
                           QStringLiteral("Parâmetros do serviço não encontrados (QN_Whatsapp_Parametros_Gerais sem "
                                          "linha): grave-os antes com parameters")};
    if (estado.Indice_API_Destino != QLatin1String("2") || estado.Endpoint.isEmpty())
        throw Encerramento{ComandoWebhook::SemParametros,
                           QStringLiteral("Os parâmetros do serviço não apontam para uma Evolution API (gateway 2 com "
                                          "endereço): o webhook é dela")};
    api.setEvolutionApiURL(estado.Endpoint);
    api.setChaveApi(estado.Token);
    // --instance overrides the stored name. An empty option falls back to the row's NomeInstancia,
    // and if both are empty the command ends with usage code 2.
    api.setNomeInstancia(instancia.isEmpty() ? estado.NomeInstancia : instancia);
    api.setOpcoes(config.http);
    if (api.NomeInstancia().isEmpty())
        throw Encerramento{
            ComandoWebhook::Uso,
            QStringLiteral("Nenhuma instância: informe --instance ou grave NomeInstancia nos parâmetros")};
}

// A failed request as the operator needs it: unreachable, key refused, or the server's own words.
Encerramento falhaDoServidor(const TApiFonivo& api, const ErroHttp& e) {
    // A transport failure ends with exit code 4, and HTTP 401 or 403 ends with 5. Any other HTTP
    // status ends with 1 and repeats the server's message.
    if (e.transporte())
        return {ComandoWebhook::Inacessivel,
                QStringLiteral("Evolution API inacessível em %1: %2").arg(api.EvolutionApiURL(), e.mensagem())};
    if (e.status() == 401 || e.status() == 403)
        return {ComandoWebhook::ChaveRecusada,
                QStringLiteral("A Evolution API recusou a chave (Token dos parâmetros) da instância %1: HTTP %2")
                    .arg(api.NomeInstancia())
                    .arg(e.status())};
    return {ComandoWebhook::Falha, QStringLiteral("A Evolution API respondeu com erro: ") + e.mensagem()};
}

QString descricao(const Mascara& mascara, const TWebhook& w) {
    const auto simNao = [](bool v) { return v ? QStringLiteral("sim") : QStringLiteral("não"); };
    return QStringLiteral("URL: %1\nAtivo: %2\nEventos: %3\nUm endereço por evento: %4\nMídia em base64: %5")
        .arg(mascara.url(w.Url), simNao(w.Enabled),
             w.Events.isEmpty() ? QStringLiteral("todos") : w.Events.join(QStringLiteral(", ")), simNao(w.ByEvents),
             simNao(w.Base64));
}

} // namespace

void ComandoWebhook::declararOpcoes(QCommandLineParser& p) {
    p.addOption({QStringLiteral("url"),
                 QStringLiteral("webhook set: endereço em que a Evolution API alcança este serviço"),
                 QStringLiteral("URL")});
}

int ComandoWebhook::executar(const QStringList& argumentos) {
    const QString acao = argumentos.value(0);
    // Exactly one word, set or show, is accepted; anything else prints usage and returns 2.
    if (argumentos.size() != 1 || (acao != QLatin1String("set") && acao != QLatin1String("show"))) {
        std::fprintf(stderr, "Uso: webhook set --url URL [--instance NOME] | webhook show [--instance NOME]\n");
        return Uso;
    }
    return acao == QLatin1String("set") ? definir() : mostrar();
}

int ComandoWebhook::definir() {
    // Declared outside the try so the catch handlers can mask it. When a failure comes before
    // segredoConfigurado returns, the secret is still empty and error texts are printed unmasked.
    QString segredo;
    try {
        if (!opcoes_.isSet(QStringLiteral("url")))
            throw Encerramento{Uso,
                               QStringLiteral("Informe --url: o endereço em que a Evolution API alcança este serviço")};
        const QString base = urlBase(opcoes_.value(QStringLiteral("url")));
        segredo = segredoConfigurado(config_);
        TApiFonivo api;
        configurarCliente(config_, opcoes_.value(QStringLiteral("instance")), api);
        // The version text is kept for the success message. VersionAPI is then checked, and
        // Unknown ends with code 4, printing the returned text as the reason.
        const QString versao = api.ObterVersaoServidor();
        if (api.VersionAPI() == TVersionOption::Unknown)
            throw Encerramento{Inacessivel, QStringLiteral("Não foi possível saber a versão da Evolution API em %1: %2")
                                                .arg(api.EvolutionApiURL(), versao)};
        TWebhook w;
        w.Enabled = true;
        // The secret is percent-encoded so that characters such as '/' or '?' stay inside the
        // single path segment that Mascara::url hides.
        w.Url = base + QStringLiteral("/webhook/") + QString::fromLatin1(QUrl::toPercentEncoding(segredo));
        w.Events = kEventos;
        w.Base64 = true;
        // Only HTTP errors from storing the webhook are translated here, into codes 1, 4 or 5
        // through falhaDoServidor.
        try {
            api.DefinirWebhook(w);
        } catch (const ErroHttp& e) {
            throw falhaDoServidor(api, e);
        }
        const Mascara mascara(segredo);
        imprimir(QStringLiteral("Webhook da instância %1 configurado na Evolution API %2.\n%3")
                     .arg(api.NomeInstancia(), versao, descricao(mascara, w)));
        return Ok;
    } catch (const Encerramento& e) {
        // An Encerramento ends with its own exit code. Any other Erro, including database
        // failures, ends with code 1.
        SaidaConsole::escrever(stderr, QStringLiteral("Erro: %1\n").arg(Mascara(segredo).texto(e.texto)));
        return e.saida;
    } catch (const Erro& e) {
        SaidaConsole::escrever(stderr, QStringLiteral("Erro: %1\n").arg(Mascara(segredo).texto(e.mensagem())));
        return Falha;
    }
}

int ComandoWebhook::mostrar() {
    // The secret of the settings, when there is one, is masked wherever the answer repeats it.
    const Mascara mascara(config_.webhook.segredo);
    try {
        TApiFonivo api;
        configurarCliente(config_, opcoes_.value(QStringLiteral("instance")), api);
        std::optional<TWebhook> w;
        try {
            w = api.ObterWebhook();
        } catch (const ErroHttp& e) {
            throw falhaDoServidor(api, e);
        }
        // When no webhook is returned, that is printed as a normal result and the command still
        // exits with 0.
        if (!w)
            imprimir(QStringLiteral("A instância %1 não tem webhook configurado.").arg(api.NomeInstancia()));
        else
            imprimir(QStringLiteral("Webhook da instância %1:\n%2").arg(api.NomeInstancia(), descricao(mascara, *w)));
        return Ok;
    } catch (const Encerramento& e) {
        SaidaConsole::escrever(stderr, QStringLiteral("Erro: %1\n").arg(mascara.texto(e.texto)));
        return e.saida;
    } catch (const Erro& e) {
        SaidaConsole::escrever(stderr, QStringLiteral("Erro: %1\n").arg(mascara.texto(e.mensagem())));
        return Falha;
    }
}

} // namespace talvora
