/*
 * Runs the installation check as a fixed sequence of steps. Each step is reported through linha as
 * "step: ok/aviso/FALHA …" and flushed at once, so progress is visible before a slow network step.
 * Settings warnings never fail the check. A database or parameter failure returns 1 at once and
 * skips the gateway step. The gateway index from the parameters row picks one of two probes, and
 * the probe's boolean result becomes the exit code.
 */
#include "daemon/ComandoVerificar.h"

#include "app/ParametrosServico.h"
#include "comum/Erro.h"
#include "daemon/ConexaoComando.h"
#include "gateways/evolution/TApiFonivo.h"
#include "http/ClienteHttp.h"
#include "platform/SaidaConsole.h"

#include <cstdio>

namespace talvora {
namespace {

const QString kOk = QStringLiteral("ok: ");
const QString kAviso = QStringLiteral("aviso: ");
const QString kFalha = QStringLiteral("FALHA: ");

} // namespace

void ComandoVerificar::linha(const QString& passo, const QString& texto) {
    SaidaConsole::escrever(stdout, passo + QStringLiteral(": ") + texto + QLatin1Char('\n'));
    // Flushing after each line makes earlier steps appear even when stdout is a pipe and the
    // gateway request later blocks for a long time.
    std::fflush(stdout);
}

int ComandoVerificar::executar() {
    const QString passoConfig = QStringLiteral("Configuração");
    linha(passoConfig, kOk + config_.arquivo);
    for (const QString& aviso : config_.avisos)
        linha(passoConfig, kAviso + aviso);
    if (const QString aviso = config_.avisoPermissaoChave(); !aviso.isEmpty())
        linha(passoConfig, kAviso + aviso);
    // A missing key is only a warning here. ParametrosServico::ler still runs with this cipher.
    const CifraConfiguracao cifra(config_.chaveCrypt);
    if (!cifra.temChave())
        linha(passoConfig, kAviso + CifraConfiguracao::avisoSemChave());

    const QString passoBanco = QStringLiteral("Banco de dados");
    // Declared outside the try so that the parameters it receives outlive the connection, which
    // closes at the end of the block.
    EstadoServico estado;
    try {
        const std::unique_ptr<Conexao> conexao = abrirConexaoComando(config_);
        linha(passoBanco, kOk + (conexao->embutido() ? QStringLiteral("embutido em ") + config_.pastaDados
                                                     : QStringLiteral("SQL Server ") + conexao->config().servidor));
        RegistroAtividade registro; // the line about a missing key was given above
        ParametrosServico::ler(*conexao, cifra, registro, estado);
    } catch (const Erro& e) {
        linha(passoBanco, kFalha + e.mensagem());
        return 1;
    }

    const QString passoParametros = QStringLiteral("Parâmetros");
    // Any value other than "1" or "2", an empty one included, fails the step and skips the gateway
    // probe. The bad value is quoted in the message.
    if (estado.Indice_API_Destino != QLatin1String("1") && estado.Indice_API_Destino != QLatin1String("2")) {
        linha(passoParametros, kFalha + QStringLiteral("nenhum gateway configurado em QN_Whatsapp_Parametros_Gerais "
                                                       "(Indice_API_Destino \"%1\"; grave-os com parameters)")
                                            .arg(estado.Indice_API_Destino));
        return 1;
    }
    const bool evolution = estado.Indice_API_Destino == QLatin1String("2");
    linha(passoParametros,
          kOk + (evolution
                     ? QStringLiteral("Evolution API em %1, instância %2").arg(estado.Endpoint, estado.NomeInstancia)
                     : QStringLiteral("sistema de tickets em %1").arg(estado.Endpoint)));
    // Exactly one probe runs, chosen by the index checked above. Index "1" goes to the ticket
    // system and "2" to the Evolution API.
    const bool enviaria = evolution ? verificarEvolution(estado.Endpoint, estado.Token, estado.NomeInstancia)
                                    : verificarTicket(estado.Endpoint, estado.Token);
    return enviaria ? 0 : 1;
}

bool ComandoVerificar::verificarEvolution(const QString& endpoint, const QString& token, const QString& instancia) {
    TApiFonivo api;
    api.setOpcoes(config_.http);
    api.setEvolutionApiURL(endpoint);
    api.setChaveApi(token);
    api.setNomeInstancia(instancia);
    // The client is fixed to API version 2 and asks for the instance state directly, without first
    // asking the server for its version.
    api.setVersionAPI(TVersionOption::V2);
    const TInstanceStatus status = api.StatusInstancia();
    const QString passo = QStringLiteral("Gateway");
    // Only the state "open" counts as connected; every other state fails the step.
    if (status.State == QLatin1String("open")) {
        linha(passo, kOk + QStringLiteral("instância %1 conectada ao WhatsApp").arg(instancia));
        return true;
    }
    // Request errors arrive inside State as text beginning with "Erro", so the branches match
    // prefixes. 401 and 403 blame the token, 404 blames the instance name, and other "Erro" texts
    // are printed as they are. Any other state means a closed or pending WhatsApp connection.
    if (status.State.startsWith(QLatin1String("Erro HTTP 401")) ||
        status.State.startsWith(QLatin1String("Erro HTTP 403")))
        linha(passo, kFalha + QStringLiteral("a chave (Token) foi recusada: %1").arg(status.State));
    else if (status.State.startsWith(QLatin1String("Erro HTTP 404")))
        linha(passo,
              kFalha + QStringLiteral("a instância %1 não existe nesse servidor: %2").arg(instancia, status.State));
    else if (status.State.startsWith(QLatin1String("Erro")))
        linha(passo, kFalha + status.State);
    else
        linha(passo, kFalha + QStringLiteral("instância %1 não está conectada ao WhatsApp (estado \"%2\"); leia o QR "
                                             "code no gerenciador da Evolution API")
                                  .arg(instancia, status.State));
    return false;
}

bool ComandoVerificar::verificarTicket(const QString& endpoint, const QString& token) {
    RequisicaoHttp requisicao;
    requisicao.url = endpoint;
    // The token travels only in this bearer header; no message built below includes it.
    requisicao.cabecalhos = {{"Authorization", "Bearer " + token.toUtf8()}};
    const QString passo = QStringLiteral("Gateway");
    try {
        const RespostaHttp resposta = ClienteHttp(config_.http).executar(requisicao);
        // Only 401 and 403 count as a refused token. Any status below 500, such as 404 or 405,
        // passes, because the GET only tests reachability and the token.
        if (resposta.status == 401 || resposta.status == 403) {
            linha(passo, kFalha + QStringLiteral("o token foi recusado (HTTP %1)").arg(resposta.status));
            return false;
        }
        if (resposta.status >= 500) {
            linha(passo, kFalha + QStringLiteral("o servidor respondeu HTTP %1").arg(resposta.status));
            return false;
        }
        linha(passo,
              kOk +
                  QStringLiteral("o sistema de tickets respondeu HTTP %1 e não recusou o token").arg(resposta.status));
        return true;
    } catch (const ErroHttp& e) {
        linha(passo, kFalha + QStringLiteral("não foi possível falar com %1: %2").arg(endpoint, e.mensagem()));
        return false;
    }
}

} // namespace talvora
