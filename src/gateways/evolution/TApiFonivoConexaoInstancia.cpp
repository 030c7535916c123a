/*
 * Reads and changes the connection of the configured instance: its state, its QR code, deletion,
 * logout, restart and the server's version. Delete, logout and restart share status200, which
 * turns every outcome into a yes or no and swallows exceptions. StatusInstancia turns failures
 * into a state text instead of raising them. ObterQrCode runs its request as a background task.
 * ObterVersaoServidor sets VersionAPI, which ReiniciarInstancia reads to choose its method, so the
 * version is best fetched before a restart.
 */
#include "gateways/evolution/MapeamentoInstancias.h"
#include "gateways/evolution/MensagemErro.h"
#include "gateways/evolution/RespostaEvolution.h"
#include "gateways/evolution/TApiFonivo.h"

#include <QUrl>

namespace talvora {
namespace {

namespace lj = leitura_json;

// True only for status 200 with a body that reports no error; any other answer and any failure is false.
bool status200(const ChamadaEvolution& chamada, const RequisicaoHttp& requisicao) {
    try {
        const RespostaHttp resposta = chamada.executar(requisicao);
        const std::optional<Json> j = lerJson(resposta.corpo);
        // A 200 whose body is not JSON still counts as done; a 200 carrying {"error":true} gives
        // false.
        return resposta.status == 200 && !(j && corpoRelataErro(*j));
    } catch (const std::exception&) {
        // Network and server failures also become false, so these management calls never raise.
        return false;
    }
}

} // namespace

TInstanceStatus TApiFonivo::StatusInstancia() {
    TInstanceStatus status;
    try {
        const ChamadaEvolution chamada = Chamada();
        const RespostaHttp resposta = chamada.executar(
            chamada.requisicao("GET", chamada.urlDaInstancia(QStringLiteral("/instance/connectionState/"))));
        if (resposta.sucesso()) {
            // An empty or unreadable body is passed on as a null Json, which leaves it to the
            // required-member check; whatever that throws ends in the catch below.
            status = mapeamento_instancias::lerStatusInstancia(lerJson(resposta.corpo).value_or(Json()));
        } else {
            // The status line as the server sent it: the body does not belong in a state text.
            status = {
                NomeInstancia(),
                QStringLiteral("Erro HTTP %1: %2").arg(resposta.status).arg(QString::fromUtf8(resposta.linhaStatus))};
        }
    } catch (const std::exception& e) {
        // When a failure stops the answer from being read, the name comes from the property.
        status = {NomeInstancia(), QStringLiteral("Erro: ") + mensagemDe(e)};
    }
    // Raised once on every path, on the caller's thread.
    DoStatusInstancia(status);
    return status;
}

void TApiFonivo::ObterQrCode() {
    ChamadaEvolution chamada = Chamada();
    // The cancellable options let destroying FTarefas stop a QR request that is still running.
    chamada.opcoes() = FTarefas.canceladas(chamada.opcoes());
    // chamada is captured by value, so the task uses the properties as they were when it was
    // started.
    FTarefas.iniciar([this, chamada] {
        const RespostaHttp resposta = chamada.executarComSucesso(
            chamada.requisicao("GET", chamada.urlDaInstancia(QStringLiteral("/instance/connect/"))));
        const QString base64 = lj::textoObrigatorio(lerJson(resposta.corpo).value_or(Json()), "base64");
        // Checked after the request, so a cancelled task delivers no code.
        if (!FTarefas.cancelado())
            DoObterQrCode(base64); // on this thread: handlers must not touch the user interface
    });
}

bool TApiFonivo::DeletarInstancia(const QString& nomeInstancia) const {
    const ChamadaEvolution chamada = Chamada(ChaveEvolution::Global);
    // The caller's name travels as one path segment, as the property does in every other path.
    const QString url =
        chamada.url(QStringLiteral("/instance/delete/")) + QString::fromLatin1(QUrl::toPercentEncoding(nomeInstancia));
    return status200(chamada, chamada.requisicao("DELETE", url));
}

bool TApiFonivo::DeslogarInstancia() const {
    const ChamadaEvolution chamada = Chamada(ChaveEvolution::Global);
    return status200(chamada,
                     chamada.requisicao("DELETE", chamada.urlDaInstancia(QStringLiteral("/instance/logout/"))));
}

bool TApiFonivo::ReiniciarInstancia() const {
    const ChamadaEvolution chamada = Chamada(ChaveEvolution::Global);
    // V1 uses PUT; V2 and Unknown both use POST.
    RequisicaoHttp requisicao = chamada.requisicao(VersionAPI() == TVersionOption::V1 ? "PUT" : "POST",
                                                   chamada.urlDaInstancia(QStringLiteral("/instance/restart/")));
    requisicao.cabecalhos.emplace_back("Content-Type", ""); // an empty body and no content type at all
    // A generation-2 restart that answers 200 with {"error":true} gives false here.
    return status200(chamada, requisicao);
}

QString TApiFonivo::ObterVersaoServidor() {
    try {
        const ChamadaEvolution chamada = Chamada();
        // The server's root address, with no path.
        const RespostaHttp resposta = chamada.executarComSucesso(chamada.requisicao("GET", chamada.url()));
        const std::optional<Json> j = lerJson(resposta.corpo);
        // A body that is not JSON returns empty text and leaves VersionAPI unchanged.
        if (!j)
            return {};
        const QString texto = lj::textoObrigatorio(*j, "version");
        // Only the first character decides the generation; any other start gives Unknown.
        if (texto.startsWith(QLatin1Char('2'))) {
            setVersionAPI(TVersionOption::V2);
            return texto;
        }
        if (texto.startsWith(QLatin1Char('1'))) {
            setVersionAPI(TVersionOption::V1);
            return texto;
        }
        setVersionAPI(TVersionOption::Unknown);
        return QStringLiteral("Versão desconhecida: ") + texto;
    } catch (const std::exception& e) {
        setVersionAPI(TVersionOption::Unknown);
        return QStringLiteral("Erro: ") + mensagemDe(e);
    }
}

} // namespace talvora
