#pragma once

#include "db/Conexao.h"

#include <QHash>
#include <QString>

namespace talvora {

// Time SQLite spends in each statement of one embedded connection while it lives (the statement's text, its
// runs and their total), so a benchmark can show which statement grows with the table.
class TempoComandos {
public:
    explicit TempoComandos(Conexao& conexao);
    ~TempoComandos();
    TempoComandos(const TempoComandos&) = delete;
    TempoComandos& operator=(const TempoComandos&) = delete;

    // The `quantos` statements that took longest in total, one line each: total ms, runs, text.
    void imprimir(int quantos, int porEnvio) const;

    struct Tempo {
        qint64 vezes = 0;
        qint64 nanossegundos = 0;
    };
    QHash<QString, Tempo> tempos;

private:
    Conexao& conexao_;
};

} // namespace talvora
