/*
 * Tests the contacts tab. It lists active entries that have a telephone and no messaging contact
 * yet, with one row per long contact telephone. The operator can mark rows, copy them to the
 * clipboard and export them as CSV. The fixture inserts rows straight into the test database
 * behind ConsoleTeste, clicks Panel2 to run the listing, and reads the grid's model cell by cell.
 * The total and marked labels are checked along the way.
 */
#include "console/AbaContatos.h"
#include "console/ConsoleTeste.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// aba comes from the window that ConsoleTeste builds, so c must be declared before it.
struct AbaContatosTest : ::testing::Test {
    teste::ConsoleTeste c;
    AbaContatos* aba = c.janela.abaContatos();

    // Inserts an entry with named parameters. inativo 0 means active, and nome has a default so
    // most cases need not give one.
    void cliente(int ordem, int codigo, const QString& f1, const QString& f2, int inativo = 0,
                 const QString& nome = QStringLiteral("n")) {
        c.s.inst.conexao.executar(QStringLiteral("Insert Into M7_Real.Cli_For (Ordem, Codigo, Nome, Fone_1, Fone_2, "
                                                 "Inativo) Values (:o, :c, :n, :f1, :f2, :i)"),
                                  {{"o", ordem}, {"c", codigo}, {"n", nome}, {"f1", f1}, {"f2", f2}, {"i", inativo}});
    }
    // Contacts link to their entry by Ordem, not by Codigo.
    void contato(int ordem, const QString& nome, const QString& telefone) {
        c.s.inst.conexao.executar(QStringLiteral("Insert Into M7_Real.Cli_For_Contatos (Ordem_Cli_For, Nome, Telefone) "
                                                 "Values (:o, :n, :t)"),
                                  {{"o", ordem}, {"n", nome}, {"t", telefone}});
    }
    // Flattens the grid into one string per row, cells joined by '|', so whole rows compare as
    // text; an empty cell leaves two bars side by side.
    QStringList linhas() {
        QStringList r;
        auto* m = aba->DBGrid1()->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList l;
            for (int j = 0; j < m->columnCount(); ++j)
                l << m->index(i, j).data().toString();
            r << l.join(QLatin1Char('|'));
        }
        return r;
    }
};

// Worked: entry 10 has two contact telephones of at least 10 characters and gives two rows, its
// short one dropped. Entry 11 has only a short one and gives none. Entry 12 already has the
// contact, its name's trailing blank included. Entry 13 is inactive and code 1 is excluded. Entry
// 15 is listed through Fone_2, with Fone_1 shown as stored, and entry 16 has only blanks, leaving
// three rows.
TEST_F(AbaContatosTest, ListsActiveEntriesWithATelephoneAndNoWhatsappContact) {
    cliente(10, 5, QStringLiteral("8299990001"), QString()); // two long contact telephones: twice
    contato(10, QStringLiteral("Loja"), QStringLiteral("82-9999 0002"));
    contato(10, QStringLiteral("Casa"), QStringLiteral("82 9999-0003"));
    contato(10, QStringLiteral("Curto"), QStringLiteral("123-45")); // fewer than 10 characters: not joined
    cliente(11, 6, QString(), QString());                           // only a short contact telephone
    contato(11, QStringLiteral("Curto"), QStringLiteral("9999-000 "));
    cliente(12, 7, QStringLiteral("8299990004"), QString()); // already has a WhatsApp contact
    contato(12, QStringLiteral("WHATSAPP "), QStringLiteral("8299990004"));
    cliente(13, 8, QStringLiteral("8299990005"), QString(), 1); // inactive
    cliente(14, 1, QStringLiteral("8299990006"), QString());    // code 1 is never listed
    cliente(15, 4, QStringLiteral("   "), QStringLiteral("8299990007"), 0, QStringLiteral("Bia")); // blanks: empty
    cliente(16, 3, QStringLiteral("  "), QString()); // blanks only: nothing to list

    aba->Panel2()->click();
    // Newest code first; the two rows of one entry come in no set order.
    QStringList lidas = linhas();
    // The message carries every row read, so a wrong count shows what was listed.
    ASSERT_EQ(lidas.size(), 3) << lidas.join(QLatin1Char('\n')).toStdString();
    // Code 4 is the oldest listed, so its row is last; the two rows of code 5 are compared only
    // after sorting.
    EXPECT_EQ(lidas[2], QStringLiteral("4|Bia|   |8299990007||15"));
    lidas.sort();
    EXPECT_EQ(lidas,
              (QStringList{QStringLiteral("4|Bia|   |8299990007||15"), QStringLiteral("5|n|8299990001||8299990002|10"),
                           QStringLiteral("5|n|8299990001||8299990003|10")}));
    QStringList titulos;
    for (int j = 0; j < aba->DBGrid1()->model()->columnCount(); ++j)
        titulos << aba->DBGrid1()->model()->headerData(j, Qt::Horizontal).toString();
    EXPECT_EQ(titulos,
              (QStringList{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Fone 1"),
                           QStringLiteral("Fone 2"), QStringLiteral("Fone do contato"), QStringLiteral("Ordem")}));
    // Marks start at zero after every listing.
    EXPECT_EQ(aba->LblTotalRegistro()->text(), QStringLiteral("3"));
    EXPECT_EQ(aba->LblTotalRegMarcados()->text(), QStringLiteral("0"));
}

// A click marks one row, a Ctrl-click adds one, and a double-click marks every row. Listing again
// clears the marks. A double-click on an empty grid marks nothing.
TEST_F(AbaContatosTest, MarksFollowTheGridGesturesAndListingAgainResetsThem) {
    c.janela.show();
    aba->Panel2()->click();
    QTest::mouseDClick(aba->DBGrid1()->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); // an empty list
    EXPECT_EQ(aba->LblTotalRegMarcados()->text(), QStringLiteral("0"));

    for (int i = 0; i < 4; ++i)
        cliente(20 + i, 10 + i, QStringLiteral("829999000%1").arg(i), QString());
    aba->Panel2()->click();
    ASSERT_EQ(aba->LblTotalRegistro()->text(), QStringLiteral("4"));
    QTableView* g = aba->DBGrid1();
    // The tab is made current so the grid is on screen and the clicks at the rows' centres land on
    // them.
    c.janela.abas()->setCurrentWidget(aba);
    const QPoint linha0 = g->visualRect(g->model()->index(0, 0)).center();
    const QPoint linha2 = g->visualRect(g->model()->index(2, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, linha0);
    EXPECT_EQ(aba->LblTotalRegMarcados()->text(), QStringLiteral("1"));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, linha2);
    EXPECT_EQ(aba->LblTotalRegMarcados()->text(), QStringLiteral("2"));
    // A double-click on a row marks all four rows, not just the one clicked.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, linha2);
    EXPECT_EQ(aba->LblTotalRegMarcados()->text(), QStringLiteral("4"));

    aba->Panel2()->click();
    EXPECT_EQ(aba->LblTotalRegMarcados()->text(), QStringLiteral("0"));
}

// The marked rows leave the program, titles first, in the list's order: to the clipboard as a spreadsheet pastes
// them, to a CSV file as a Brazilian spreadsheet opens it (UTF-8 with its mark, ";", CR LF, quoting).
TEST_F(AbaContatosTest, MarkedRowsAreCopiedAndExportedAsCsvWithTheirTitles) {
    c.janela.show();
    c.janela.abas()->setCurrentWidget(aba);
    // This name holds a quote, a semicolon and a space, which the CSV must quote. The next name
    // holds a tab, which the clipboard must not keep as a tab.
    cliente(31, 9, QStringLiteral("8299990001"), QString(), 0, QStringLiteral("Zé \"Bar\"; Filho"));
    cliente(32, 8, QStringLiteral("8299990002"), QString(), 0, QStringLiteral("Ana\tLima"));
    cliente(33, 7, QStringLiteral("8299990003"), QStringLiteral("8233334444"), 0, QStringLiteral("Caio"));
    aba->Panel2()->click();
    // Copy and export stay disabled until at least one row is marked.
    EXPECT_FALSE(aba->BtnCopiar()->isEnabled()) << "nothing marked";
    EXPECT_FALSE(aba->BtnExportar()->isEnabled());

    QTableView* g = aba->DBGrid1();
    // Marked bottom first: they still go in the list's order.
    for (int linha : {2, 0})
        g->selectionModel()->select(g->model()->index(linha, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(aba->LblTotalRegMarcados()->text(), QStringLiteral("2"));
    // The clipboard is cleared so the check sees only what Ctrl+C writes.
    QApplication::clipboard()->clear();
    g->setFocus();
    // Ctrl+C on the focused grid copies the title line and the marked rows. Fields are separated
    // by tabs and lines end in LF, and empty cells stay as empty fields.
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Código\tNome\tFone 1\tFone 2\tFone do contato\tOrdem\n"
                                                                "9\tZé \"Bar\"; Filho\t8299990001\t\t\t31\n"
                                                                "7\tCaio\t8299990003\t8233334444\t\t33\n"));
    // Marking the middle row adds it to the two already marked.
    g->selectionModel()->select(g->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    aba->BtnCopiar()->click();
    // On the clipboard the tab inside the name becomes a space; the CSV below keeps it.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("\n8\tAna Lima\t8299990002\t\t\t32\n")))
        << "a tab inside a field would split the row";

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("contatos"));
    // Export opens a file dialog without blocking, found by its object name. A path chosen without
    // a suffix gets ".csv" appended when the dialog is accepted.
    aba->BtnExportar()->click();
    auto* dialogo = c.janela.findChild<QFileDialog*>(QStringLiteral("exportarContatos"));
    ASSERT_NE(dialogo, nullptr);
    EXPECT_TRUE(dialogo->isVisible());
    dialogo->selectFile(arquivo);
    static_cast<QDialog*>(dialogo)->accept(); // the operator's "Save"
    QFile csv(arquivo + QStringLiteral(".csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << "the suffix is added";
    // The file starts with the UTF-8 byte-order mark, separates fields by ';' and ends lines in CR
    // LF. The field with a quote and ';' is wrapped in quotes with the inner quote doubled, while
    // the tab in the other name is left unquoted. Rows follow the list: 9, 8, 7.
    EXPECT_EQ(csv.readAll(), QByteArray("\xEF\xBB\xBF"
                                        "C\xC3\xB3"
                                        "digo;Nome;Fone 1;Fone 2;Fone do contato;Ordem\r\n"
                                        "9;\"Z\xC3\xA9 \"\"Bar\"\"; Filho\";8299990001;;;31\r\n"
                                        "8;Ana\tLima;8299990002;;;32\r\n"
                                        "7;Caio;8299990003;8233334444;;33\r\n"));
    // The success notice gives the number of rows and the native form of the path written.
    EXPECT_EQ(c.s.avisos.textos.last(),
              QStringLiteral("3 contatos exportados para ") + QDir::toNativeSeparators(csv.fileName()));

    // A file that cannot be written is named with the reason, and nothing is said to be exported.
    aba->gravarCsv(pasta.filePath(QStringLiteral("falta/contatos.csv")));
    // gravarCsv is called directly on a path whose folder does not exist. The notice begins with
    // the failure text and the path, and no export count is announced.
    EXPECT_TRUE(c.s.avisos.textos.last().startsWith(
        QStringLiteral("Não foi possível gravar ") +
        QDir::toNativeSeparators(pasta.filePath(QStringLiteral("falta/contatos.csv")))))
        << c.s.avisos.textos.last().toStdString();
}

} // namespace
