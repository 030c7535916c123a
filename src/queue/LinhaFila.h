#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>

namespace talvora {

// The columns of a due queue row that the dispatcher and its panel use.
struct LinhaFila {
    QString Ordem;
    QString ID_Sessao;
    QString Fone_Contato;
    QString Nome_Contato;
    QString Fone_Loja;
    QString Mensagem;
    QString Resposta;
    QString ID_Relatorio;
    QString Rotina_Origem;
    QString Ordem_Registro;
    QString Filtro;
    QString Prioridade;
    bool Interpretar = false;
    QDateTime Data_Solicitacao;
    QDateTime Data_Agendado;
    QDateTime Data_Entregue; // reported by the phone through the webhook; invalid when not (yet)
    QDateTime Data_Lida;
    qint64 Segundos = 0; // how long the row has been due

    // Reads the remaining rows of a query that selects these columns by name. The columns are found by name once:
    // a lookup per value rebuilds the query's record each time, which made reading the due-rows view slow.
    static QList<LinhaFila> deConsulta(QSqlQuery& q);
};

} // namespace talvora
