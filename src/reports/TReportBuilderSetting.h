#pragma once

#include "db/Conexao.h"

#include <QString>

namespace talvora {

// The data settings of the designer: the database its queries run in and the repository tables it opens,
// all on the shared connection (no second login).
class TReportBuilderSetting {
public:
    explicit TReportBuilderSetting(Conexao& PConnection) : FConnection(PConnection) {}

    // Opens the four table objects (rb_folder, RB_ITEM, rb_table, rb_field, in that order) on the shared
    // connection; a missing table or a refused read throws Erro naming it.
    void InitDB();

    // The database a report's query runs in.
    const QString& DatabaseName() const { return FDatabaseName; }

private:
    Conexao& FConnection;
    QString FDatabaseName = QStringLiteral("M7_Real");
};

} // namespace talvora
