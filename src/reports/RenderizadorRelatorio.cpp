/*
 * Walks the report's rows in passes and places its bands on pages, either only measuring (no
 * destination) or painting through a DestinoPaginas. preparar opens the query and registers totals
 * and fixed images, keyed by item address inside modelo_. paginaMm and desenhar may run a counting
 * pass first; the query is then reopened for the drawing pass. percorrer drives the group breaks,
 * feeds totals and calls colocar for each band, and colocar turns the page through terminarPagina
 * and iniciarPagina when a band does not fit. Layout runs in millimetres, and only desenharItem
 * converts to device pixels.
 */
#include "reports/RenderizadorRelatorio.h"

#include "comum/Erro.h"
#include "reports/DisposicaoBanda.h"
#include "reports/FormatoValor.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>

namespace talvora {
namespace {

// Tolerance in millimetres for the fit tests in colocar, so that rounding does not push a band
// ending exactly at the content limit to the next page.
constexpr double kFolga = 1e-6;

// The item types whose text goes through textoItem and so may hold <PAGINAS>; desenhar scans these
// to decide whether a counting pass is needed.
bool temTexto(ItemRelatorio::Tipo t) {
    return t == ItemRelatorio::Tipo::Texto || t == ItemRelatorio::Tipo::QrCode;
}

} // namespace

// The item lines' query is built only when its text is not blank. Whether itens_ is set is what
// turns on the item lines, the stored rows and the checks on their columns everywhere else.
RenderizadorRelatorio::RenderizadorRelatorio(Conexao& conexao, ModeloRelatorio modelo, QStringList parametros)
    : conexao_(conexao), modelo_(std::move(modelo)), parametros_(std::move(parametros)) {
    if (!modelo_.consultaItens.trimmed().isEmpty())
        itens_.emplace(conexao_, modelo_.consultaItens, parametros_);
}

// Marks the query as freshly opened so the next percorrer uses it as it is; percorrer clears the
// mark, so a second walk reopens the query.
void RenderizadorRelatorio::abrir() {
    aberta_ = true;
    // Without a query, leitura_ stays empty and temLinha_ stays false, so the report lays out once
    // with no rows.
    if (!temConsulta())
        return;
    // Only the parameters the query names are bound: a bound name without its placeholder is an error.
    Parametros valores;
    static const QRegularExpression kParametro(QStringLiteral(":Parameter([1-3])\\b"));
    // Example: ":Parameter2 … :Parameter2 … :Parameter1" binds Parameter2 to parametros_[1] and
    // Parameter1 to parametros_[0], each once. A parameter that was not supplied binds a null
    // QString through QStringList::value.
    for (auto it = kParametro.globalMatch(modelo_.consulta); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString nome = QStringLiteral("Parameter") + m.captured(1);
        if (std::none_of(valores.begin(), valores.end(), [&](const auto& v) { return v.first == nome; }))
            valores.emplace_back(nome, parametros_.value(m.captured(1).toInt() - 1));
    }
    // The previous walk's query is released before the new one runs on the same connection.
    leitura_.reset();
    leitura_.emplace(conexao_, modelo_.consulta, valores);
    // Read before the first next(), the record holds the column names with empty values. It serves
    // the checks and is the row of a report with no rows.
    colunas_ = leitura_->consulta().record();
    // When there are item lines and the connection is not embutido, every row is read up front,
    // because the item lines' query runs while the report is still being walked.
    if (itens_ && !conexao_.embutido()) {
        guardadas_.emplace();
        while (leitura_->consulta().next())
            guardadas_->append(leitura_->consulta().record());
        proximaGuardada_ = 0;
    }
    temLinha_ = proximaLinha();
}

// Puts the next row in linha_, taken from the stored list when rows were read up front, else
// straight from the forward-only query. Returns false once the rows run out.
bool RenderizadorRelatorio::proximaLinha() {
    if (guardadas_) {
        if (proximaGuardada_ >= guardadas_->size())
            return false;
        linha_ = guardadas_->at(proximaGuardada_++);
        return true;
    }
    if (!leitura_ || !leitura_->consulta().next())
        return false;
    linha_ = leitura_->consulta().record();
    return true;
}

void RenderizadorRelatorio::preparar() {
    abrir();
    // An empty result still gives the bands a record with every column, so fields show blank.
    if (!temLinha_)
        linha_ = colunas_;
    if (itens_)
        itens_->conferir(colunas_);
    // Bands outside the groups take the innermost group's level. With groups [cliente, data], a
    // detail total has level 1 and is zeroed at every break. With no groups the level is -1, and
    // only a new walk zeroes it.
    const int internos = int(modelo_.grupos.size()) - 1;
    for (const BandaRelatorio* banda :
         {&modelo_.titulo, &modelo_.cabecalho, &modelo_.detalhe, &modelo_.resumo, &modelo_.rodape})
        conferirCampos(*banda, colunas_, internos, false);
    for (int g = 0; g < modelo_.grupos.size(); ++g) {
        const GrupoRelatorio& grupo = modelo_.grupos[g];
        // Group fields are checked only when there is a query; a report without one has no rows to
        // group.
        if (temConsulta() && colunas_.indexOf(grupo.campo) < 0)
            throw Erro(QStringLiteral("o campo \"%1\" do grupo não está na consulta").arg(grupo.campo));
        conferirCampos(grupo.cabecalho, colunas_, g, false);
        conferirCampos(grupo.rodape, colunas_, g, false);
    }
    if (itens_) {
        // The item lines' columns are known once their query ran, which needs a row of the report.
        if (temLinha_)
            conferirCampos(modelo_.linhasItens, itens_->executar(linha_).record(), internos, true);
    }
}

// Checks one band's items against `colunas` (the report's columns, or the item lines' columns when
// dosItens). It registers a Calculo for each total at `nivel`, or at -1 for report-scoped totals,
// and loads each fixed image once.
void RenderizadorRelatorio::conferirCampos(const BandaRelatorio& banda, const QSqlRecord& colunas, int nivel,
                                           bool dosItens) {
    for (const ItemRelatorio& item : banda.itens) {
        if (item.agregado != ItemRelatorio::Agregado::Nenhum) {
            // A total over the item lines may stand in any band; it names a column of theirs.
            const bool daConsulta = item.campo.isEmpty() || colunas_.indexOf(item.campo) >= 0;
            const bool dasLinhas = !daConsulta && itens_ && temLinha_ &&
                                   (dosItens ? colunas : itens_->executar(linha_).record()).indexOf(item.campo) >= 0;
            // With item lines but no report row, the item query cannot run, so an unknown total
            // field is let through. Such a report places no item lines, since the walk loop never
            // runs.
            if (!daConsulta && !dasLinhas && !(itens_ && !temLinha_))
                throw Erro(QStringLiteral("o campo \"%1\" do total não está na consulta").arg(item.campo));
            const int nivelItem = item.escopo == ItemRelatorio::Escopo::Relatorio ? -1 : nivel;
            // Keyed by the item's address inside modelo_, which this class does not change after
            // construction, so textoItem and alimentar can look the item up by the same pointer.
            calculos_.insert(&item, Calculo{Acumulador(item.agregado), !daConsulta, nivelItem});
            continue;
        }
        // Lines and boxes never read a field. Without a query, a field is checked only in the item
        // lines' band.
        if (item.tipo != ItemRelatorio::Tipo::Linha && item.tipo != ItemRelatorio::Tipo::Caixa &&
            !item.campo.isEmpty() && (temConsulta() || dosItens) && colunas.indexOf(item.campo) < 0)
            throw Erro(QStringLiteral("o campo \"%1\" não está na consulta").arg(item.campo));
        if (!formatoValido(item.formato))
            throw Erro(QStringLiteral("formato desconhecido: \"%1\"").arg(item.formato));
        if (item.tipo == ItemRelatorio::Tipo::Imagem && item.campo.isEmpty()) {
            // Bytes embedded in the template take precedence over the file path.
            const QImage imagem = item.imagem.isEmpty() ? QImage(item.arquivo) : QImage::fromData(item.imagem);
            if (imagem.isNull())
                throw Erro(QStringLiteral("imagem não encontrada ou ilegível: \"%1\"").arg(item.arquivo));
            imagensFixas_.insert(&item, imagem);
        }
    }
}

QStringList RenderizadorRelatorio::campos() const {
    QStringList nomes;
    for (int i = 0; i < colunas_.count(); ++i)
        nomes << colunas_.fieldName(i);
    return nomes;
}

QSizeF RenderizadorRelatorio::paginaMm() {
    // A roll's length is known only after a counting pass. It runs once, and aberta_ is cleared so
    // that the drawing pass reopens the query.
    if (modelo_.rolo() && !medido_) {
        percorrer(nullptr, 0);
        medido_ = true;
        aberta_ = false;
    }
    // A roll is never shorter than 20 mm: content ending at 12 mm still yields a 20 mm page.
    return {modelo_.larguraPaginaMm, modelo_.rolo() ? std::max(comprimentoRolo_, 20.0) : modelo_.alturaPaginaMm};
}

int RenderizadorRelatorio::desenhar(DestinoPaginas& destino, int limitePaginas) {
    static const QString kPaginas = QStringLiteral("<PAGINAS>");
    const auto contaPaginas = [](const BandaRelatorio& b) {
        return std::any_of(b.itens.begin(), b.itens.end(),
                           [](const ItemRelatorio& i) { return temTexto(i.tipo) && i.texto.contains(kPaginas); });
    };
    // Counting is needed for a roll (its length) or when any band's text or QR code holds
    // <PAGINAS>; otherwise the report is walked only once.
    bool precisaContar = modelo_.rolo();
    for (const BandaRelatorio* b : {&modelo_.titulo, &modelo_.cabecalho, &modelo_.detalhe, &modelo_.linhasItens,
                                    &modelo_.resumo, &modelo_.rodape})
        precisaContar = precisaContar || contaPaginas(*b);
    for (const GrupoRelatorio& g : modelo_.grupos)
        precisaContar = precisaContar || contaPaginas(g.cabecalho) || contaPaginas(g.rodape);
    // medido_ keeps a count already done by paginaMm from being repeated.
    if (precisaContar && !medido_) {
        percorrer(nullptr, 0);
        medido_ = true;
        aberta_ = false;
    }
    return percorrer(&destino, limitePaginas);
}

// Reopens the query when an earlier pass consumed it, then resets the page state and every total
// before walking the rows. A Parada thrown by iniciarPagina at the page limit ends the walk, with
// cortado_ set.
int RenderizadorRelatorio::percorrer(DestinoPaginas* destino, int limitePaginas) {
    if (!aberta_)
        abrir();
    aberta_ = false;
    destino_ = destino;
    p_ = nullptr;
    limitePaginas_ = limitePaginas;
    cortado_ = false;
    pagina_ = 0;
    for (Calculo& c : calculos_)
        c.acumulador.zerar();
    // ultima is the row that footers and the summary show: the last row read, or the empty-valued
    // columns when there is none.
    QSqlRecord ultima = temLinha_ ? linha_ : colunas_;
    linhaPagina_ = linhaMestre_ = ultima;
    gruposAbertos_ = 0;
    const int niveis = int(modelo_.grupos.size());
    try {
        iniciarPagina();
        QList<QVariant> valores(niveis);
        bool primeira = true;
        while (temLinha_) {
            const QSqlRecord linha = linha_;
            // mudou is the outermost group whose value changed, or niveis when none did. With
            // groups [cliente, data], rows (A,1) then (A,2) give 1: only data's footer closes and
            // its header reopens. A following (B,2) gives 0, and both close and reopen. The first
            // row gives 0, which opens every header.
            int mudou = primeira ? 0 : niveis;
            for (int g = 0; g < niveis && mudou == niveis; ++g)
                if (linha.value(modelo_.grupos[g].campo) != valores[g])
                    mudou = g;
            // Footers are placed before zeroGrupos runs, so they show their group's totals with
            // the previous row's values.
            if (!primeira)
                fecharGrupos(mudou, ultima);
            zerarGrupos(mudou);
            linhaMestre_ = linha;
            for (int g = mudou; g < niveis; ++g) {
                valores[g] = linha.value(modelo_.grupos[g].campo);
                colocar(modelo_.grupos[g].cabecalho, linha);
                gruposAbertos_ = g + 1;
            }
            primeira = false;
            // The row feeds the totals after its group headers were placed but before the detail
            // band, so a running total in the detail already includes it.
            alimentar(linha, false);
            colocar(modelo_.detalhe, linha);
            // Only a row whose detail band has been placed becomes the page footer's row.
            linhaPagina_ = linha;
            if (itens_) {
                // One item query runs per report row; each of its rows feeds the item totals and
                // places the item lines' band.
                QSqlQuery& q = itens_->executar(linha);
                while (q.next()) {
                    const QSqlRecord item = q.record();
                    alimentar(item, true);
                    colocar(modelo_.linhasItens, item);
                }
            }
            ultima = linha;
            temLinha_ = proximaLinha();
        }
        // Without rows no group was opened, so no group footer is placed.
        if (!primeira)
            fecharGrupos(0, ultima);
        colocar(modelo_.resumo, ultima);
        terminarPagina();
    } catch (const Parada&) {
        cortado_ = true;
    }
    // Only a counting pass sets paginas_, which <PAGINAS> then shows during the drawing pass.
    if (!destino)
        paginas_ = pagina_;
    // The painter comes from the destination and is not kept after the walk.
    if (p_)
        p_ = nullptr;
    return pagina_;
}

void RenderizadorRelatorio::fecharGrupos(int desde, const QSqlRecord& ultima) {
    // Page headers placed while these footers turn the page show this last row.
    linhaMestre_ = ultima;
    // A group is open until its footer is placed: a footer that turns the page has its header above it.
    for (int g = int(modelo_.grupos.size()) - 1; g >= desde; --g) {
        colocar(modelo_.grupos[g].rodape, ultima);
        gruposAbertos_ = g;
    }
}

// Opens a page. It checks the page limit, starts a new device page after the first, and places the
// title, page header and repeated group headers. Without a destination it only advances the
// counters and y_.
void RenderizadorRelatorio::iniciarPagina() {
    if (destino_) {
        // With a limit of 2, starting the third page throws Parada; the pages already drawn stay.
        if (limitePaginas_ > 0 && pagina_ >= limitePaginas_)
            throw Parada{};
        if (pagina_ > 0)
            destino_->novaPagina();
        p_ = &destino_->pintor();
        // Cleared so that the next text sets its font and pen on this page's painter.
        ultimoEstilo_ = nullptr;
        // Logical DPI over 25.4 mm per inch: at 300 dpi, 300 / 25.4 ≈ 11.81 pixels per millimetre.
        pxPorMm_ = p_->device()->logicalDpiX() / 25.4;
    }
    ++pagina_;
    y_ = modelo_.margemMm;
    // A roll has no bottom. A page's content stops above its footer, e.g. 297 − 10 − 15 = 272 mm
    // for a 297 mm page, a 10 mm margin and a 15 mm footer.
    fimConteudo_ = modelo_.rolo() ? std::numeric_limits<double>::max()
                                  : modelo_.alturaPaginaMm - modelo_.margemMm - modelo_.rodape.altura;
    // The bands that open a page stay on it, however tall.
    inicioConteudo_ = std::numeric_limits<double>::max();
    // The title opens the report, above the first page's header. The page's bands show the report's row in
    // course, also when an item line turns the page.
    if (pagina_ == 1)
        colocar(modelo_.titulo, linhaMestre_);
    colocar(modelo_.cabecalho, linhaMestre_);
    for (int g = 0; g < gruposAbertos_; ++g)
        if (modelo_.grupos[g].repetirCabecalho)
            colocar(modelo_.grupos[g].cabecalho, linhaMestre_);
    // From here on, a band that does not fit may turn the page.
    inicioConteudo_ = y_;
}

void RenderizadorRelatorio::terminarPagina() {
    // A roll's footer follows its content; a page's stands at the bottom.
    if (!modelo_.rolo())
        y_ = fimConteudo_;
    fimConteudo_ = std::numeric_limits<double>::max(); // the footer never moves to another page
    colocar(modelo_.rodape, linhaPagina_);
    // The roll's length is where the footer ends plus the bottom margin; paginaMm reads it after
    // the counting pass.
    comprimentoRolo_ = y_ + modelo_.margemMm;
}

// Places a band at y_, turning the page first when it does not fit, and draws it only when a
// painter exists. The counting pass therefore moves y_ exactly as the drawing pass does.
void RenderizadorRelatorio::colocar(const BandaRelatorio& banda, const QSqlRecord& linha) {
    // A band of zero height is skipped whole, items included.
    if (banda.altura <= 0)
        return;
    // A band grows only through wrapping text. Its height is then measured for this row; otherwise
    // the template's fixed height is used.
    const bool cresce = std::any_of(banda.itens.begin(), banda.itens.end(), [](const ItemRelatorio& i) {
        return i.tipo == ItemRelatorio::Tipo::Texto && i.quebrarLinhas;
    });
    double altura = cresce ? dispor(banda, linha) : banda.altura;
    // A band goes whole to the next page; one taller than a page is drawn where it starts.
    if (y_ + altura > fimConteudo_ + kFolga && y_ > inicioConteudo_ + kFolga) {
        terminarPagina();
        iniciarPagina();
        if (cresce) // its text may name the page
            altura = dispor(banda, linha);
    }
    // Growing bands draw each item at the offset and height dispor computed; fixed bands draw
    // every item at the band's top with the item's own height.
    if (p_)
        for (qsizetype i = 0; i < banda.itens.size(); ++i) {
            const ItemRelatorio& item = banda.itens[i];
            if (cresce)
                desenharItem(item, y_ + disposicao_.deslocamento[i], disposicao_.alturaItem[i], linha,
                             item.quebrarLinhas ? &linhasBanda_[i] : nullptr);
            else
                desenharItem(item, y_, item.altura, linha, nullptr);
        }
    y_ += altura;
}

// Adds the row to every total fed from this source; a total without a field adds 1, which counts
// rows.
void RenderizadorRelatorio::alimentar(const QSqlRecord& linha, bool dosItens) {
    for (auto it = calculos_.begin(); it != calculos_.end(); ++it)
        if (it->dosItens == dosItens)
            it->acumulador.somar(it.key()->campo.isEmpty() ? QVariant(1) : linha.value(it.key()->campo));
}

// Zeroes the totals at level `desde` and deeper. Report-scoped totals (-1) are never zeroed here.
void RenderizadorRelatorio::zerarGrupos(int desde) {
    for (Calculo& c : calculos_)
        if (c.nivel >= desde)
            c.acumulador.zerar();
}

// Splits every wrapping text item into lines for this row; other items keep -1 as their text
// height. Example: 3 lines at a 4.2 mm line height give 12.6 mm, which goes to DisposicaoBanda
// along with the band's other items.
double RenderizadorRelatorio::dispor(const BandaRelatorio& banda, const QSqlRecord& linha) {
    linhasBanda_.resize(banda.itens.size());
    QList<double> alturaTexto(banda.itens.size(), -1);
    for (qsizetype i = 0; i < banda.itens.size(); ++i) {
        const ItemRelatorio& item = banda.itens[i];
        if (item.tipo != ItemRelatorio::Tipo::Texto || !item.quebrarLinhas)
            continue;
        linhasBanda_[i] = medidas_.linhas(item, textoItem(item, linha));
        alturaTexto[i] = linhasBanda_[i].size() * medidas_.estilo(item).alturaLinhaMm;
    }
    disposicao_ = DisposicaoBanda::dispor(banda, alturaTexto);
    return disposicao_.altura;
}

QString RenderizadorRelatorio::textoItem(const ItemRelatorio& item, const QSqlRecord& linha) const {
    // A total that preparar did not register yields a fresh accumulator's value.
    if (item.agregado != ItemRelatorio::Agregado::Nenhum)
        return formatarValor(calculos_.value(&item, Calculo{Acumulador(item.agregado)}).acumulador.valor(),
                             item.formato);
    if (!item.campo.isEmpty())
        return formatarValor(linha.value(item.campo), item.formato);
    QString texto = item.texto;
    texto.replace(QStringLiteral("<PAGINA>"), QString::number(pagina_));
    // Counted before drawing; while counting, a number as wide as most counts.
    texto.replace(QStringLiteral("<PAGINAS>"), paginas_ > 0 ? QString::number(paginas_) : QStringLiteral("99"));
    return texto;
}

// Fixed images come from the cache that preparar filled.
QImage RenderizadorRelatorio::imagem(const ItemRelatorio& item, const QSqlRecord& linha) const {
    if (item.campo.isEmpty())
        return imagensFixas_.value(&item);
    const QVariant valor = linha.value(item.campo);
    const QImage bytes = QImage::fromData(valor.toByteArray());
    // A byte array that is not a picture gives a null image, which leaves the place empty. Values
    // of other types are tried as base64 text.
    if (!bytes.isNull() || valor.typeId() == QMetaType::QByteArray)
        return bytes;
    return QImage::fromData(QByteArray::fromBase64(valor.toString().toLatin1()));
}

void RenderizadorRelatorio::desenharItem(const ItemRelatorio& item, double topoMm, double alturaMm,
                                         const QSqlRecord& linha, const QStringList* linhas) {
    QPainter& p = *p_;
    const double k = pxPorMm_;
    // Item coordinates are millimetres from the margin and from the band's top; k converts them to
    // device pixels.
    const QRectF area((modelo_.margemMm + item.x) * k, (topoMm + item.y) * k, item.largura * k, alturaMm * k);
    const QColor cor(item.cor);
    switch (item.tipo) {
    case ItemRelatorio::Tipo::Texto:
        if (!item.fundo.isEmpty())
            p.fillRect(area, QColor(item.fundo));
        desenharTexto(item, area, linhas ? *linhas : medidas_.linhas(item, textoItem(item, linha)));
        break;
    case ItemRelatorio::Tipo::Linha:
        p.setPen(QPen(cor, item.espessura * k));
        // The pen now differs from any text style, so the next text must set its own again.
        ultimoEstilo_ = nullptr;
        // A line runs from the area's top-left corner to its bottom-right corner, so an item
        // height of 0 gives a horizontal line.
        p.drawLine(area.topLeft(), area.bottomRight());
        break;
    case ItemRelatorio::Tipo::Caixa:
        if (!item.fundo.isEmpty())
            p.fillRect(area, QColor(item.fundo));
        if (item.espessura > 0) {
            p.setPen(QPen(cor, item.espessura * k));
            ultimoEstilo_ = nullptr;
            p.setBrush(Qt::NoBrush);
            p.drawRect(area);
        }
        break;
    case ItemRelatorio::Tipo::Imagem: {
        // A row without a picture leaves the place empty; a fixed image was checked by preparar.
        const QImage figura = imagem(item, linha);
        if (!figura.isNull()) {
            // Scaled to fit inside the area with its proportions kept, anchored at the top-left
            // corner.
            const QSizeF tamanho = QSizeF(figura.size()).scaled(area.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(area.topLeft(), tamanho), figura);
        }
        break;
    }
    case ItemRelatorio::Tipo::QrCode: {
        const QString texto = textoItem(item, linha);
        // An empty text draws no code.
        if (!texto.isEmpty())
            CodigoQr(texto).desenhar(p, area);
        break;
    }
    }
}

// Draws a text item's lines. A plain text draws only its first line, across the whole area. A
// wrapping text draws one line per strip of one line's height, from the area's top.
void RenderizadorRelatorio::desenharTexto(const ItemRelatorio& item, const QRectF& area, const QStringList& linhas) {
    QPainter& p = *p_;
    // Setting the painter's font and pen is not free either: only when the item's differ from the last text's.
    const MedidasTexto::Estilo& estilo = medidas_.estilo(item);
    if (&estilo != ultimoEstilo_) {
        p.setFont(estilo.fonte);
        p.setPen(estilo.cor);
        ultimoEstilo_ = &estilo;
    }
    // Vertically centred and not clipped, so text wider than its item stays visible.
    const int alinhar = int(item.alinhamentoQt() | Qt::AlignVCenter | Qt::TextDontClip);
    if (!item.quebrarLinhas) {
        p.drawText(area, alinhar, linhas.value(0));
        return;
    }
    const double alturaLinha = estilo.alturaLinhaMm * pxPorMm_;
    for (int i = 0; i < linhas.size(); ++i)
        p.drawText(QRectF(area.x(), area.y() + i * alturaLinha, area.width(), alturaLinha), alinhar, linhas[i]);
}

} // namespace talvora
