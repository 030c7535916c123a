#pragma once

#include "db/Conexao.h"
#include "queue/ArmazemFila.h"

#include <QString>

namespace talvora {

// S with the first occurrence of Localizar (exact, case significant) replaced by Substituir.
QString SubstituiStr(const QString& S, const QString& Localizar, const QString& Substituir);

// The script with its first <Fone> and then its first <Valor> filled, single quotes doubled in both, so a
// placeholder written inside a quoted SQL text stays one text.
QString Montar_Script(const QString& pFone, const QString& pValor, const QString& pScript);

// Runs the SQL scripts that "S" actions configure. On SQL Server a script is one T-SQL batch. On the embedded
// database it is written in SQLite's dialect and may hold several statements, run in turn; the rows of the last
// statement that returns rows are its result, and the rows it changed are those of all its statements. No
// transaction is opened: a script that fails halfway keeps what its statements already did.
class ScriptsAcao {
public:
    ScriptsAcao(Conexao& conexao, ArmazemFila& armazem, RegistroAtividade& registro)
        : conexao_(conexao), armazem_(armazem), registro_(registro) {}

    // The column Registro of every row, each followed by LF; empty when none, and on error (logged).
    QString Busca_Resultado_Script(const QString& pScript);
    // The rows the script changed; 0 on error (logged).
    int Executar_Script(const QString& pScript);

private:
    struct Resultado {
        QStringList registros;
        int alteradas = 0;
    };
    // Throws Erro on failure, or when `registros` is wanted and the result has no column Registro.
    Resultado executar(const QString& script, bool registros);
    Resultado executarSqlite(const QString& script, bool registros);
    Resultado executarSqlServer(const QString& script, bool registros);

    Conexao& conexao_;
    ArmazemFila& armazem_;
    RegistroAtividade& registro_;
};

} // namespace talvora
