/*
 * Checks each repository table in turn with a query that names its columns but matches no rows
 * (Where 1 = 0). A missing table or column fails without reading data. conexao.sql picks between
 * the two-dot and one-dot QN_Principal prefix. The loop stops at the first failure, and the
 * driver's message is wrapped in one that names the table.
 */
#include "reports/TReportBuilderSetting.h"

#include "comum/Erro.h"

namespace talvora {

void TReportBuilderSetting::InitDB() {
    struct Tabela {
        const char* nome;
        const char* colunas;
    };
    const Tabela tabelas[] = {{"rb_folder", "folder_id, folder_name, parent_id"},
                              {"RB_ITEM", "item_id, folder_id, item_name, item_size, item_type, modified, \"deleted\", "
                                          "template"},
                              {"rb_table", "table_name, table_alias"},
                              {"rb_field", "table_name, field_name, field_alias, datatype, selectable, searchable, "
                                           "sortable, autosearch, mandatory"}};
    for (const Tabela& t : tabelas) {
        try {
            FConnection.executar(
                QStringLiteral("Select %1 From %2%3 Where 1 = 0")
                    .arg(QLatin1String(t.colunas),
                         FConnection.sql(QStringLiteral("QN_Principal.."), QStringLiteral("QN_Principal.")),
                         QLatin1String(t.nome)));
        } catch (const Erro& e) {
            throw Erro(
                QStringLiteral("Não foi possível abrir a tabela %1: %2").arg(QLatin1String(t.nome), e.mensagem()));
        }
    }
}

} // namespace talvora
