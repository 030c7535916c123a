#pragma once

#include "delivery/EntregaMensagens.h"
#include "erp/BuscasErp.h"
#include "erp/TGerais.h"
#include "queue/LinhaFila.h"

#include <functional>

namespace talvora {

// What a row sends, by its code as it stands after an answer was stored: a text, a file, a location, a contact
// card or a product photo, or the reason it cannot be sent.
struct PlanoEntrega {
    QString mensagem; // the text or caption (it paces the session and names the row in the log)
    QString motivo;   // not empty: nothing is sent and the row fails with this reason
    std::function<ResultadoEntrega(EntregaMensagens&)> enviar;
};

class EntregaPorCodigo {
public:
    EntregaPorCodigo(BuscasErp& buscas, TGerais& gerais) : buscas_(buscas), gerais_(gerais) {}

    // `mensagem` is the row's text or the answer that replaced it; `Valor` the stored answer value (empty when
    // the row was not answered in this tick, so the row's own Resposta counts); `respondida` whether the
    // interpreter answered it in this tick. Database errors of the lookups are thrown.
    PlanoEntrega planejar(const LinhaFila& linha, const QString& Rotina_Origem, const QString& mensagem,
                          const QString& Valor, bool respondida);

private:
    PlanoEntrega arquivo(const LinhaFila& linha, const QString& mensagem, const QString& Valor);
    PlanoEntrega localizacao(const QString& fone, const QString& valor);
    PlanoEntrega contato(const QString& fone, const QString& valor);
    PlanoEntrega fotoProduto(const LinhaFila& linha, const QString& mensagem);

    BuscasErp& buscas_;
    TGerais& gerais_;
};

} // namespace talvora
