#include "console/AbaContatos.h"
#include "console/ConsoleTeste.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

struct AbaContatosTest : ::testing::Test {
    teste::ConsoleTeste c;
    AbaContatos* aba = c.janela.abaContatos();

    void cliente(int ordem, int codigo, const QString& f1, const QString& f2, int inativo = 0) {
        c.s.inst.conexao.executar(QStringLiteral("Insert Into M7_Real.Cli_For (Ordem, Codigo, Nome, Fone_1, Fone_2, "
                                                 "Inativo) Values (:o, :c, 'n', :f1, :f2, :i)"),
                                  {{"o", ordem}, {"c", codigo}, {"f1", f1}, {"f2", f2}, {"i", inativo}});
    }
    void contato(int ordem, const QString& nome, const QString& telefone) {
        c.s.inst.conexao.executar(QStringLiteral("Insert Into M7_Real.Cli_For_Contatos (Ordem_Cli_For, Nome, Telefone) "
                                                 "Values (:o, :n, :t)"),
                                  {{"o", ordem}, {"n", nome}, {"t", telefone}});
    }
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

TEST_F(AbaContatosTest, ListsActiveEntriesWithATelephoneAndNoWhatsappContact) {
    cliente(10, 5, QStringLiteral("8299990001"), QString()); // two long contact telephones: twice
    contato(10, QStringLiteral("Loja"), QStringLiteral("82-9999 0002"));
    contato(10, QStringLiteral("Casa"), QStringLiteral("82 9999-0003"));
    contato(10, QStringLiteral("Curto"), QStringLiteral("123-45")); // fewer than 10 characters: not joined
    cliente(11, 6, QString(), QString());                           // only a short contact telephone
    contato(11, QStringLiteral("Curto"), QStringLiteral("9999-000 "));
    cliente(12, 7, QStringLiteral("8299990004"), QString()); // already has a WhatsApp contact
    contato(12, QStringLiteral("WHATSAPP "), QStringLiteral("8299990004"));
    cliente(13, 8, QStringLiteral("8299990005"), QString(), 1);          // inactive
    cliente(14, 1, QStringLiteral("8299990006"), QString());             // code 1 is never listed
    cliente(15, 4, QStringLiteral("   "), QStringLiteral("8299990007")); // blanks count as empty
    cliente(16, 3, QStringLiteral("  "), QString());                     // blanks only: nothing to list

    aba->Panel2()->click();
    // Newest code first; the two rows of one entry come in no set order.
    QStringList lidas = linhas();
    ASSERT_EQ(lidas.size(), 3) << lidas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lidas[2], QStringLiteral("4|   ||8299990007|15"));
    lidas.sort();
    EXPECT_EQ(lidas, (QStringList{QStringLiteral("4|   ||8299990007|15"), QStringLiteral("5|8299990001|8299990002||10"),
                                  QStringLiteral("5|8299990001|8299990003||10")}));
    EXPECT_EQ(aba->LblTotalRegistro()->text(), QStringLiteral("3"));
    EXPECT_EQ(aba->LblTotalRegMarcados()->text(), QStringLiteral("0"));
}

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
    c.janela.abas()->setCurrentWidget(aba);
    const QPoint linha0 = g->visualRect(g->model()->index(0, 0)).center();
    const QPoint linha2 = g->visualRect(g->model()->index(2, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, linha0);
    EXPECT_EQ(aba->LblTotalRegMarcados()->text(), QStringLiteral("1"));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, linha2);
    EXPECT_EQ(aba->LblTotalRegMarcados()->text(), QStringLiteral("2"));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, linha2);
    EXPECT_EQ(aba->LblTotalRegMarcados()->text(), QStringLiteral("4"));

    aba->Panel2()->click();
    EXPECT_EQ(aba->LblTotalRegMarcados()->text(), QStringLiteral("0"));
}

} // namespace
