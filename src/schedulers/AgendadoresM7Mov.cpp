/*
 * Builds the message composer and the queue writer once and hands the same pair to both
 * schedulers, which is why those two members are declared before the schedulers. At start-up it
 * also reports whether each scheduler's timer should be switched on.
 */
#include "schedulers/AgendadoresM7Mov.h"

#include "schedulers/ComandosM7Mov.h"

namespace talvora {

AgendadoresM7Mov::AgendadoresM7Mov(Conexao& conexao, ArmazemFila& armazem, TGerais& gerais, RegistroAtividade& registro,
                                   Avisos& avisos)
    : mensagem_(conexao, armazem, registro), enfileirador_(conexao, armazem, registro),
      m7Mov1_(1, conexao, gerais, avisos, mensagem_, enfileirador_),
      m7Mov2_(2, conexao, gerais, avisos, mensagem_, enfileirador_) {}

bool AgendadoresM7Mov::m7Mov1Configurado(Conexao& conexao) {
    QSqlQuery q = conexao.executar(ComandosM7Mov::contagemConfiguracao(conexao));
    return q.next() && q.value(QStringLiteral("Total")).toInt() > 0;
}

bool AgendadoresM7Mov::m7Mov2Configurado(Conexao& conexao) {
    QSqlQuery q = conexao.executar(ComandosM7Mov::selecaoInativoM7Mov2(conexao));
    if (!q.next())
        return false;
    const QVariant inativo = q.value(QStringLiteral("Inativo"));
    // A missing row leaves scheduler 2 off, but a row whose Inativo is NULL counts as active.
    return inativo.isNull() || !inativo.toBool();
}

} // namespace talvora
