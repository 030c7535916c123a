/*
 * Fills a titled group box holding a read-only grid of the rows waiting for a new send attempt.
 * The title shows the total count passed in, which may be larger than the rows listed. Each call
 * to mostrar replaces the whole table.
 */
#include "console/GradeNovaTentativa.h"

#include "console/GradeLeitura.h"
#include "console/ModeloTabela.h"

#include <QTableView>
#include <QVBoxLayout>

namespace talvora {

GradeNovaTentativa::GradeNovaTentativa(int tentativasMaximas, QWidget* parent)
    : QGroupBox(parent), tentativasMaximas_(tentativasMaximas) {
    setObjectName(QStringLiteral("GrpNovaTentativa"));
    modelo_ =
        new ModeloTabela({QStringLiteral("Ordem"), QStringLiteral("Nome Contato"), QStringLiteral("Fone Contato"),
                          QStringLiteral("Rotina"), QStringLiteral("Tentativa"), QStringLiteral("Próxima tentativa")},
                         this);
    // Column 1, the contact name, stretches to take the leftover width.
    grade_ = gradeLeitura(QStringLiteral("DBGridNovaTentativa"), modelo_, 1, this);
    (new QVBoxLayout(this))->addWidget(grade_);
    // Called once with no rows so the title reads "Aguardando nova tentativa: 0" from the start.
    mostrar({}, 0);
}

void GradeNovaTentativa::mostrar(const QList<TentativasEnvio::Aguardando>& linhas, qint64 total) {
    setTitle(QStringLiteral("Aguardando nova tentativa: %1").arg(total));
    QList<QStringList> tabela;
    tabela.reserve(linhas.size());
    for (const TentativasEnvio::Aguardando& a : linhas)
        tabela.append({a.ordem, a.nome, a.fone, a.rotina,
                       QStringLiteral("%1 de %2").arg(a.tentativas + 1).arg(tentativasMaximas_),
                       a.proxima.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))});
    modelo_->definir(std::move(tabela));
}

} // namespace talvora
