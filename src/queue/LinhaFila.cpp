#include "queue/LinhaFila.h"

#include "db/DataHora.h"

#include <QSqlRecord>

namespace talvora {

LinhaFila LinhaFila::deConsulta(const QSqlQuery& q) {
    auto texto = [&](const char* coluna) { return q.value(QLatin1String(coluna)).toString(); };
    LinhaFila l;
    l.Ordem = texto("Ordem");
    l.ID_Sessao = texto("ID_Sessao");
    l.Fone_Contato = texto("Fone_Contato");
    l.Nome_Contato = texto("Nome_Contato");
    l.Fone_Loja = texto("Fone_Loja");
    l.Mensagem = texto("Mensagem");
    l.Resposta = texto("Resposta");
    l.ID_Relatorio = texto("ID_Relatorio");
    l.Rotina_Origem = texto("Rotina_Origem");
    l.Ordem_Registro = texto("Ordem_Registro");
    l.Filtro = texto("Filtro");
    l.Prioridade = texto("Prioridade");
    l.Interpretar = q.value(QStringLiteral("Interpretar")).toInt() != 0;
    l.Data_Solicitacao = lerDataHora(q.value(QStringLiteral("Data_Solicitacao")));
    l.Data_Agendado = lerDataHora(q.value(QStringLiteral("Data_Agendado")));
    if (q.record().indexOf(QStringLiteral("Segundos")) >= 0)
        l.Segundos = q.value(QStringLiteral("Segundos")).toLongLong();
    return l;
}

} // namespace talvora
