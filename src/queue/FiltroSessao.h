#pragma once

#include "db/Conexao.h"

#include <QString>

namespace talvora {

// The session filter (Filtrar_ID): a value other than empty or "0" restricts the queue queries to the rows
// of that session.
class FiltroSessao {
public:
    explicit FiltroSessao(QString Filtrar_ID = {}) : Filtrar_ID_(std::move(Filtrar_ID)) {}

    const QString& Filtrar_ID() const { return Filtrar_ID_; }
    bool ativo() const { return !Filtrar_ID_.isEmpty() && Filtrar_ID_ != QLatin1String("0"); }
    // The one session the service sends; empty when it sends them all.
    QString sessao() const { return ativo() ? Filtrar_ID_ : QString(); }
    // The condition to append to a query's Where clause (empty when inactive) and its bound value.
    QString condicao() const { return ativo() ? QStringLiteral(" and ID_Sessao = :Filtrar_ID ") : QString(); }
    void vincular(Parametros& parametros) const {
        if (ativo())
            parametros.push_back({QStringLiteral("Filtrar_ID"), Filtrar_ID_});
    }

private:
    QString Filtrar_ID_;
};

} // namespace talvora
