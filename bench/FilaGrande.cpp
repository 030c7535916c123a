/*
 * Builds the large queue that the benchmarks work on and reads their --sync and --sizes options.
 * preencherFila makes every row with one recursive SQL statement and adds the session rows inside
 * the same transaction. The two parsers write their reason to standard error and return an empty
 * result instead of throwing.
 */
#include "FilaGrande.h"

#include "db/DataHora.h"

#include <algorithm>
#include <cstdio>

namespace talvora {

// Both inserts sit in one transaction, so the whole fill commits once.
void preencherFila(Conexao& conexao, qint64 linhas, int sessoes, const QDateTime& agora) {
    const QString modelo = QStringLiteral(
        "Olá, tudo bem? Sua compra na Loja Central foi confirmada e já está em separação. O boleto da parcela 2/6 "
        "vence na próxima sexta-feira; se já pagou, desconsidere esta mensagem. Segunda via, rastreio da entrega e "
        "horário de atendimento estão no nosso site, ou responda MENU para ver as opções. Obrigado pela preferência "
        "e até a próxima visita! Atenciosamente, equipe de atendimento ao cliente, de segunda a sábado das 8h às 18h.");
    conexao.executar(QStringLiteral("BEGIN"));
    // Row i lies (linhas - i + 1) × passo + 60 seconds before agora, so a higher i is more recent.
    // With 1,000,000 rows, passo is 31; row 1 is 31,000,060 s back and the last row is 91 s back.
    // It was requested 300 s earlier and sent 20 s later. Messages take 60 + (i × 37 mod 340)
    // characters of modelo: for i = 10 that is 90.
    conexao.executar(
        QStringLiteral(
            "Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Solicitacao, Data_Agendado, Data_Enviado, "
            "Fone_Contato, Nome_Contato, Fone_Loja, Mensagem, Rotina_Origem, Prioridade, ID_Msg, Erro) "
            "With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < :linhas), "
            "l(i, atraso) As (Select i, (:linhas - i + 1) * :passo + 60 From n) "
            "Select (i / 100) % :sessoes + 1, "
            "strftime('%Y-%m-%d %H:%M:%f', :agora, '-' || (atraso + 300) || ' seconds'), "
            "strftime('%Y-%m-%d %H:%M:%f', :agora, '-' || atraso || ' seconds'), "
            "Case When i % 100 Between 1 And 89 Then "
            "strftime('%Y-%m-%d %H:%M:%f', :agora, '-' || (atraso - 20) || ' seconds') End, "
            "'5582' || (990000000 + i % 10000000), 'Cliente ' || i, '558233334444', "
            "substr(:modelo, 1, 60 + i * 37 % 340), 'Msg1', 1, "
            "Case When i % 100 Between 1 And 89 Then printf('3EB0%016X', i) End, "
            "Case When i % 100 >= 90 Then 'Erro ' || (i % 3) End "
            "From l"),
        {{QStringLiteral("linhas"), linhas},
         {QStringLiteral("passo"), std::max<qint64>(1, 365LL * 86400 / linhas)},
         {QStringLiteral("sessoes"), sessoes},
         {QStringLiteral("agora"), textoDataHora(agora)},
         {QStringLiteral("modelo"), modelo}});
    // One session row for each number from 1 to sessoes.
    conexao.executar(
        QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_IDS (ID_Sessao) With Recursive s(n) As (Select 1 Union "
                       "All Select n + 1 From s Where n < :sessoes) Select n From s"),
        {{QStringLiteral("sessoes"), sessoes}});
    conexao.executar(QStringLiteral("COMMIT"));
}

// Only the exact lower-case words are accepted.
std::optional<Sincronizacao> lerSincronizacao(const QString& nivel) {
    if (nivel == QLatin1String("completa"))
        return Sincronizacao::Completa;
    if (nivel == QLatin1String("normal"))
        return Sincronizacao::Normal;
    std::fprintf(stderr, "Invalid sync level: %s (completa or normal)\n", qPrintable(nivel));
    return std::nullopt;
}

std::vector<qint64> lerTamanhos(const QString& lista) {
    std::vector<qint64> tamanhos;
    // Empty pieces are skipped and each piece is trimmed, so "10000, ,20000" gives two sizes.
    for (const QString& t : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        tamanhos.push_back(t.trimmed().toLongLong(&ok));
        // The first bad piece rejects the whole list: "1000,50" returns empty.
        if (!ok || tamanhos.back() < 100) {
            std::fprintf(stderr, "Invalid size: %s (at least 100 rows)\n", qPrintable(t));
            return {};
        }
    }
    // An empty list also ends up empty, with its own message.
    if (tamanhos.empty())
        std::fprintf(stderr, "No queue size given\n");
    return tamanhos;
}

} // namespace talvora
