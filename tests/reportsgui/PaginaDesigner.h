/*
 * Test fixture that sets up a temporary installation, prepares the report repository, saves a
 * two-field client report and opens the designer window on it, so tests can drive its page with
 * the mouse. Members are built in declaration order: inst and perguntas exist before designer,
 * which is built from both, and pagina is set last. The helpers find a drawn item by field, map
 * millimetre points to viewport pixels, drag with the mouse, look up a band's index and read back
 * what the repository saved.
 */
#pragma once

#include "reportsgui/PerguntasRoteiro.h"

#include "reports/PreparacaoRepositorio.h"
#include "reports/RepositorioRelatorios.h"
#include "reportsgui/DesignerRelatorios.h"
#include "support/InstalacaoTemporaria.h"

#include <QTest>
#include <memory>

namespace talvora::teste {

// The designer open on its page over a report of clients: "Nome" at the detail band's left, "Codigo" at 70 mm.
struct Pagina {
    teste::InstalacaoTemporaria inst;
    teste::PerguntasRoteiro perguntas;
    int id = 0;
    std::unique_ptr<DesignerRelatorios> designer;
    EditorPagina* pagina = nullptr;

    Pagina() {
        // Repository preparation comes before the alias row and the report that the next lines
        // write.
        prepararRepositorioRelatorios(inst.conexao);
        inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.rb_field (table_name, field_name, field_alias) "
                                             "Values ('Cli_For', 'Nome', 'Nome do cliente')"));
        ModeloRelatorio m;
        m.consulta = QStringLiteral("Select Nome, Codigo From M7_Real.Cli_For");
        m.detalhe.altura = 10;
        ItemRelatorio a;
        a.campo = QStringLiteral("Nome");
        a.largura = 50;
        // b starts as a copy of a, so Codigo also has the 50 mm width. Only its field, x and y
        // differ.
        ItemRelatorio b = a;
        b.campo = QStringLiteral("Codigo");
        b.x = 70;
        b.y = 3;
        m.detalhe.itens = {a, b};
        // The new report's id, saved under the repository root, is what the designer opens and
        // what salvo reads back.
        id =
            RepositorioRelatorios(inst.conexao).gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral("Clientes"), m);
        designer = std::make_unique<DesignerRelatorios>(inst.conexao, id, perguntas);
        designer->resize(1400, 900);
        designer->show();
        // Every helper below uses pagina without a null check, so it is assigned last, after the
        // window is shown.
        pagina = designer->mostrarPagina();
    }
    // Returns the first drawn item whose report item has this field name, or nullptr when none
    // matches.
    ItemDesenho* doCampo(const QString& campo) const {
        for (ItemDesenho* d : pagina->itens())
            if (d->item().campo == campo)
                return d;
        return nullptr;
    }
    // Points here are in millimetres of the page scene. They are mapped to viewport pixels, which
    // is where QTest sends its events.
    QPoint naTela(QPointF mm) const { return pagina->mapFromScene(mm); }
    // Sends a press, then four moves at quarter steps, then a release, all on the viewport. For
    // example, from (0,0) to (40,8) mm the moves land at (10,2), (20,4), (30,6) and (40,8). The
    // modifiers are passed only with the press and the release.
    void arrastar(QPointF deMm, QPointF paraMm, Qt::KeyboardModifiers teclas = {}) {
        QTest::mousePress(pagina->viewport(), Qt::LeftButton, teclas, naTela(deMm));
        for (int passo = 1; passo <= 4; ++passo)
            QTest::mouseMove(pagina->viewport(), naTela(deMm + (paraMm - deMm) * passo / 4.0));
        QTest::mouseRelease(pagina->viewport(), Qt::LeftButton, teclas, naTela(paraMm));
    }
    // Position of the band in the page's band names, or -1 when no band has that name.
    int banda(const QString& nome) const { return int(pagina->nomesBandas().indexOf(nome)); }
    // Reads the model again from the repository, so it shows only what was saved. Returns the
    // detail item for the field, or a default item when it is absent.
    ItemRelatorio salvo(const QString& campo) {
        for (const ItemRelatorio& i : RepositorioRelatorios(inst.conexao).lerModelo(id).detalhe.itens)
            if (i.campo == campo)
                return i;
        return {};
    }
};

} // namespace talvora::teste
