/*
 * Opens the connection if it is closed, switches to QN_Principal, creates the report tables, and
 * then initialises the designer's settings on them.
 */
#include "reports/PreparacaoRepositorio.h"

#include "reports/TGerenciadorTabelaRB.h"
#include "reports/TReportBuilderSetting.h"

namespace talvora {

void prepararRepositorioRelatorios(Conexao& conexao) {
    if (!conexao.conectado())
        conexao.abrir();
    conexao.usarBanco(QStringLiteral("QN_Principal"));
    TGerenciadorTabelaRB(conexao).CriarTabelaReportBuild();
    TReportBuilderSetting(conexao).InitDB();
}

} // namespace talvora
