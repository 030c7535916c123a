#pragma once

#include "db/Conexao.h"
#include "reports/ModeloRelatorio.h"

#include <QStringList>

namespace talvora {

// Renders a report to a PDF file (Qt's PDF writer, no widgets) and returns its page count. The file appears
// only when the whole report was written; on failure Erro says why and nothing is left at `caminho`.
int gerarPdf(Conexao& conexao, const ModeloRelatorio& modelo, const QStringList& parametros, const QString& caminho,
             const QString& titulo);

// Renders the repository item `id` (decimal text, as a queue row's ID_Relatorio holds it) into the folder
// `pasta`, in a file named after the item and the first parameter ("Recibo de venda 1043.pdf"), and returns the
// file's path. Erro carries the reason, "nenhum registro para os parâmetros …" when the query found no row.
QString gerarPdfDoRepositorio(Conexao& conexao, const QString& id, const QStringList& parametros, const QString& pasta);

} // namespace talvora
