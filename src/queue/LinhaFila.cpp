/*
 * Turns a queue selection into LinhaFila values, finding each named column's position once and
 * then reading every remaining row by position. A column the query does not select gets position
 * -1 and yields an empty value, so this one reader serves selections with different sets of
 * columns. Values are converted as they come: text fields through toString, the flag and the
 * seconds as numbers, and the four dates through lerDataHora.
 */
#include "queue/LinhaFila.h"

#include "db/DataHora.h"

#include <QSqlRecord>

namespace talvora {

QList<LinhaFila> LinhaFila::deConsulta(QSqlQuery& q) {
    const QSqlRecord colunas = q.record();
    const auto indice = [&](const char* nome) { return colunas.indexOf(QLatin1String(nome)); };
    // QSqlRecord::indexOf returns -1 for a name the record lacks; the valor lambda below tests for
    // exactly that.
    const int ordem = indice("Ordem"), sessao = indice("ID_Sessao"), fone = indice("Fone_Contato"),
              nome = indice("Nome_Contato"), foneLoja = indice("Fone_Loja"), mensagem = indice("Mensagem"),
              resposta = indice("Resposta"), relatorio = indice("ID_Relatorio"), rotina = indice("Rotina_Origem"),
              registro = indice("Ordem_Registro"), filtro = indice("Filtro"), prioridade = indice("Prioridade"),
              interpretar = indice("Interpretar"), solicitacao = indice("Data_Solicitacao"),
              agendado = indice("Data_Agendado"), entregue = indice("Data_Entregue"), lida = indice("Data_Lida"),
              segundos = indice("Segundos");
    QList<LinhaFila> linhas;
    while (q.next()) {
        // A query without a column leaves it empty (asking for it would warn on every row).
        const auto valor = [&](int i) { return i >= 0 ? q.value(i) : QVariant(); };
        const auto texto = [&](int i) { return valor(i).toString(); };
        LinhaFila l;
        l.Ordem = texto(ordem);
        l.ID_Sessao = texto(sessao);
        l.Fone_Contato = texto(fone);
        l.Nome_Contato = texto(nome);
        l.Fone_Loja = texto(foneLoja);
        l.Mensagem = texto(mensagem);
        l.Resposta = texto(resposta);
        l.ID_Relatorio = texto(relatorio);
        l.Rotina_Origem = texto(rotina);
        l.Ordem_Registro = texto(registro);
        l.Filtro = texto(filtro);
        l.Prioridade = texto(prioridade);
        // Any nonzero number counts as true; a missing or NULL column converts to 0 and gives
        // false.
        l.Interpretar = valor(interpretar).toInt() != 0;
        // For a column the query lacks, lerDataHora receives an empty QVariant.
        l.Data_Solicitacao = lerDataHora(valor(solicitacao));
        l.Data_Agendado = lerDataHora(valor(agendado));
        l.Data_Entregue = lerDataHora(valor(entregue));
        l.Data_Lida = lerDataHora(valor(lida));
        // A missing, NULL or non-numeric Segundos reads as 0.
        l.Segundos = valor(segundos).toLongLong();
        linhas << std::move(l);
    }
    return linhas;
}

} // namespace talvora
