#pragma once

#include "db/Conexao.h"

#include <QString>
#include <optional>

namespace talvora {

// The width in characters of a text column on SQL Server, read from the catalog once per opening of the
// connection (a reopened connection may reach another server). Columns created by an installation, such as
// the queue's Erro, have no width the program could know in advance.
class LarguraColuna {
public:
    LarguraColuna(QString banco, QString tabela, QString coluna);

    // The width; none when the column takes any length (Max, text, ntext, or no such column) and always on
    // the embedded database, which keeps texts whole. Database errors reach the caller.
    std::optional<int> ler(Conexao& conexao);

private:
    QString banco_;
    QString tabela_;
    QString coluna_;
    int abertura_ = -1;
    std::optional<int> largura_;
};

// `texto` cut to `largura` characters: its start, ending with "…" when cut. A character made of two UTF-16
// units is never split. Without a width the text stays whole.
QString cortarTexto(const QString& texto, std::optional<int> largura);

} // namespace talvora
