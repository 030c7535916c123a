/*
 * Sets up the client: background query failures become OnFalhaConsulta, and each request is built
 * from the current properties.
 */
#include "gateways/evolution/TApiFonivo.h"

namespace talvora {

TApiFonivo::TApiFonivo(QObject* AOwner) : QObject(AOwner) {
    FTarefas.aoFalhar([this](const QString& motivo) { Q_EMIT OnFalhaConsulta(this, motivo); });
}

// The global key is sent only when the caller asks for it; otherwise the instance key is used.
ChamadaEvolution TApiFonivo::Chamada(ChaveEvolution chave) const {
    return ChamadaEvolution(FEvolutionApiURL, FNomeInstancia, chave == ChaveEvolution::Global ? FGlobalAPI : FChaveApi,
                            FOpcoes);
}

} // namespace talvora
