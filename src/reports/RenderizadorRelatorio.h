#pragma once

#include "db/Conexao.h"
#include "db/ConsultaSomenteLeitura.h"
#include "reports/Acumulador.h"
#include "reports/CodigoQr.h"
#include "reports/ConsultaItens.h"
#include "reports/DestinoPaginas.h"
#include "reports/DisposicaoBanda.h"
#include "reports/MedidasTexto.h"
#include "reports/ModeloRelatorio.h"

#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <optional>

class QPainter;

namespace talvora {

// Lays a report out on pages: title, page header, group headers, the detail band per row with its item lines,
// group footers, summary and page footer; a band that does not fit goes to the next page whole. Rows are read
// one at a time from a forward-only query, so a long report needs no more memory than a page (on SQL Server a
// report with item lines keeps its rows, because one connection reads one result at a time). Text is measured
// on one reference resolution, so a page breaks alike in the PDF, the preview and the counting pass that a page
// count ("<PAGINAS>") or a receipt roll's length needs.
class RenderizadorRelatorio {
public:
    // `parametros` fill :Parameter1, :Parameter2, :Parameter3 of the queries, in that order.
    RenderizadorRelatorio(Conexao& conexao, ModeloRelatorio modelo, QStringList parametros);

    // Runs the query, which may only read (a template comes from anywhere), and checks that every field and image
    // the report names exists. Throws Erro with the reason; nothing has been drawn yet.
    void preparar();
    // After preparar: the query's columns, in its order.
    QStringList campos() const;
    // After preparar: whether the query returned no row (a report without a query has none to miss).
    bool semRegistros() const { return temConsulta() && !temLinha_; }
    // The page in millimetres; a roll's length follows its content (counted once, after preparar).
    QSizeF paginaMm();
    // Draws the pages (after preparar) and returns how many; stops after `limitePaginas` when it is above 0.
    int desenhar(DestinoPaginas& destino, int limitePaginas = 0);
    // Whether desenhar stopped at its page limit with rows left.
    bool cortado() const { return cortado_; }

private:
    struct Calculo {
        Acumulador acumulador;
        bool dosItens = false; // fed by the item lines, not by the report's rows
        int nivel = -1;        // the group whose start zeroes it; -1: the whole report
    };
    struct Parada {};

    bool temConsulta() const { return !modelo_.consulta.trimmed().isEmpty(); }
    void abrir();
    bool proximaLinha();
    void conferirCampos(const BandaRelatorio& banda, const QSqlRecord& colunas, int nivel, bool dosItens);
    // Lays the whole report out once; without a painter it only counts pages and length.
    int percorrer(DestinoPaginas* destino, int limitePaginas);
    void iniciarPagina();
    void terminarPagina();
    // Places the footers of the groups from the innermost to `desde`, after `ultima`, their last row.
    void fecharGrupos(int desde, const QSqlRecord& ultima);
    void colocar(const BandaRelatorio& banda, const QSqlRecord& linha);
    void alimentar(const QSqlRecord& linha, bool dosItens);
    void zerarGrupos(int desde);
    // Lays out a band with growing texts for `linha` into disposicao_ and linhasBanda_; returns its height.
    double dispor(const BandaRelatorio& banda, const QSqlRecord& linha);
    QString textoItem(const ItemRelatorio& item, const QSqlRecord& linha) const;
    // `linhas`: a growing text's lines, as dispor laid them out.
    void desenharItem(const ItemRelatorio& item, double topoMm, double alturaMm, const QSqlRecord& linha,
                      const QStringList* linhas);
    void desenharTexto(const ItemRelatorio& item, const QRectF& area, const QStringList& linhas);
    QImage imagem(const ItemRelatorio& item, const QSqlRecord& linha) const;

    Conexao& conexao_;
    ModeloRelatorio modelo_;
    QStringList parametros_;
    std::optional<ConsultaSomenteLeitura> leitura_;
    std::optional<ConsultaItens> itens_;
    // SQL Server with item lines: the report's rows, read before the item lines' query runs.
    std::optional<QList<QSqlRecord>> guardadas_;
    qsizetype proximaGuardada_ = 0;
    QSqlRecord colunas_, linha_;
    bool temLinha_ = false;
    bool aberta_ = false; // the query is before its first row, not yet walked
    QHash<const ItemRelatorio*, QImage> imagensFixas_;
    QHash<const ItemRelatorio*, Calculo> calculos_;
    MedidasTexto medidas_;
    const MedidasTexto::Estilo* ultimoEstilo_ = nullptr;

    // The walk through the pages.
    QPainter* p_ = nullptr;
    DestinoPaginas* destino_ = nullptr;
    int limitePaginas_ = 0;
    int pagina_ = 0, paginas_ = 0;
    double y_ = 0, inicioConteudo_ = 0, fimConteudo_ = 0, comprimentoRolo_ = 0;
    double pxPorMm_ = 1;
    QSqlRecord linhaPagina_; // the page footer's row: the last one drawn on the page
    QSqlRecord linhaMestre_; // the report's row being laid out (or the last, for the footers and the summary)
    int gruposAbertos_ = 0;  // the groups whose header is placed and whose footer is not yet
    DisposicaoBanda disposicao_;
    QList<QStringList> linhasBanda_;
    bool medido_ = false;
    bool cortado_ = false;
};

} // namespace talvora
