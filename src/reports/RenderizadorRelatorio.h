#pragma once

#include "db/Conexao.h"
#include "db/ConsultaSomenteLeitura.h"
#include "reports/DestinoPaginas.h"
#include "reports/ModeloRelatorio.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <optional>

class QPainter;

namespace talvora {

// Lays a report out on A4 pages: the header band at the top of each page, the detail band once per row of the
// query, a new page when the next row does not fit, the footer band at the bottom of each page. Rows are read
// one at a time from a forward-only query, so a long report needs no more memory than a page.
class RenderizadorRelatorio {
public:
    // `parametros` fill :Parameter1, :Parameter2, :Parameter3 of the query, in that order.
    RenderizadorRelatorio(Conexao& conexao, ModeloRelatorio modelo, QStringList parametros);

    // Runs the query, which may only read (a template comes from anywhere), and checks that every field and image file
    // the report names exists. Throws Erro with the reason; nothing has been drawn yet.
    void preparar();
    // After preparar: whether the query returned no row (a report without a query has none to miss).
    bool semRegistros() const { return leitura_ && !temLinha_; }
    // Draws the pages (after preparar) and returns how many; stops after `limitePaginas` when it is above 0.
    int desenhar(DestinoPaginas& destino, int limitePaginas = 0);
    // Whether desenhar stopped at its page limit with rows left.
    bool cortado() const { return cortado_; }

private:
    void desenharBanda(QPainter& p, const BandaRelatorio& banda, double topoMm, const QSqlRecord& linha, int pagina);
    void desenharItem(QPainter& p, const ItemRelatorio& item, double topoMm, const QSqlRecord& linha, int pagina);

    const QFont& fonte(const ItemRelatorio& item);

    Conexao& conexao_;
    ModeloRelatorio modelo_;
    QStringList parametros_;
    std::optional<ConsultaSomenteLeitura> leitura_;
    QSqlRecord colunas_;
    QHash<QString, QImage> imagensArquivo_;
    QHash<QString, QFont> fontes_;
    double pxPorMm_ = 1;
    bool cortado_ = false;
    bool temLinha_ = false;
};

} // namespace talvora
