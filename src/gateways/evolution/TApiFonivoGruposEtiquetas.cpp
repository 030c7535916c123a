#include "gateways/evolution/MapeamentoEtiquetas.h"
#include "gateways/evolution/MapeamentoGrupos.h"
#include "gateways/evolution/MensagemErro.h"
#include "gateways/evolution/RespostaEvolution.h"
#include "gateways/evolution/TApiFonivo.h"

#include <QUrl>

namespace talvora {

void TApiFonivo::ObterGrupos() {
    ChamadaEvolution chamada = Chamada();
    // A server with many groups takes long to list them: this query keeps limits of its own.
    chamada.opcoes().timeoutConexaoMs = 3000000;
    chamada.opcoes().semProgressoSegundos = 120000; // a read may wait 120000000 ms for data
    chamada.opcoes() = FTarefas.canceladas(chamada.opcoes());
    FTarefas.iniciar([this, chamada] {
        const QString url =
            chamada.urlDaInstancia(QStringLiteral("/group/fetchAllGroups/")) + QStringLiteral("?getParticipants=false");
        const RespostaHttp resposta = chamada.executarComSucesso(chamada.requisicao("GET", url));
        // 1.8.x can answer 200 with nothing at all: that is no list of groups, not even an empty one.
        if (resposta.corpo.trimmed().isEmpty())
            throw Erro(QStringLiteral("Lista de grupos não recebida: o servidor respondeu HTTP %1 sem conteúdo")
                           .arg(resposta.status));
        const TGrupos grupos = mapeamento_grupos::lerGrupos(lerJson(resposta.corpo).value_or(Json()));
        if (!FTarefas.cancelado())
            DoObterGrupos(grupos); // on this thread: handlers must not touch the user interface
    });
}

TGrupoMembros TApiFonivo::ObterMembrosGrupo(const QString& GroupJid, QString& ErroMsg) const {
    ErroMsg.clear();
    TGrupoMembros membros;
    try {
        const ChamadaEvolution chamada = Chamada();
        // The address is a query value: encoded (but for its "@"), so no character of it can change the request.
        const QString url = chamada.urlDaInstancia(QStringLiteral("/group/participants/")) +
                            QStringLiteral("?groupJid=") + QString::fromLatin1(QUrl::toPercentEncoding(GroupJid, "@"));
        const RespostaHttp resposta = chamada.executarComSucesso(chamada.requisicao("GET", url));
        if (const std::optional<Json> j = lerJson(resposta.corpo))
            mapeamento_grupos::lerMembrosGrupo(*j, membros);
    } catch (const std::exception& e) {
        ErroMsg = erroDeConsulta(QStringLiteral("Erro ao obter membros do grupo: "), e);
    }
    return membros;
}

void TApiFonivo::ObterEtiquetas() {
    ChamadaEvolution chamada = Chamada();
    chamada.opcoes() = FTarefas.canceladas(chamada.opcoes());
    FTarefas.iniciar([this, chamada] {
        const RespostaHttp resposta = chamada.executarComSucesso(
            chamada.requisicao("GET", chamada.urlDaInstancia(QStringLiteral("/label/findLabels/"))));
        const TEtiquetas etiquetas = mapeamento_etiquetas::lerEtiquetas(lerJson(resposta.corpo).value_or(Json()));
        // Delivered on the component's thread; dropped by Qt if the component is gone by then.
        if (!FTarefas.cancelado())
            QMetaObject::invokeMethod(
                this, [this, etiquetas] { DoObterEtiquetas(etiquetas); }, Qt::QueuedConnection);
    });
}

bool TApiFonivo::AdicionarEtiquetaAoContato(const QString& NumeroContato, const QString& LabelID) const {
    return ManipularEtiquetaDoContato(NumeroContato, LabelID, QStringLiteral("add"));
}

bool TApiFonivo::RemoverEtiquetaAoContato(const QString& NumeroContato, const QString& LabelID) const {
    return ManipularEtiquetaDoContato(NumeroContato, LabelID, QStringLiteral("remove"));
}

bool TApiFonivo::ManipularEtiquetaDoContato(const QString& NumeroContato, const QString& LabelID,
                                            const QString& acao) const {
    const Json corpo{{"number", SoNumeros(NumeroContato).toStdString()},
                     {"labelId", LabelID.toStdString()},
                     {"action", acao.toStdString()}};
    // Generation 1 routes this by PUT (POST gives 404 there).
    const QByteArray metodo = VersionAPI() == TVersionOption::V1 ? "PUT" : "POST";
    try {
        const ChamadaEvolution chamada = Chamada();
        return chamada
                   .executar(chamada.requisicaoJson(
                       metodo, chamada.urlDaInstancia(QStringLiteral("/label/handleLabel/")), CorpoJson(corpo)))
                   .status == 200;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace talvora
