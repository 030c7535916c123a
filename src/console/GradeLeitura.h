#pragma once

#include <QString>

class QTableView;
class QWidget;

namespace talvora {

class ModeloTabela;

// A read-only grid of whole rows over `modelo`, its columns filling the width: the others start as wide as their
// titles, grow to fit their rows up to a whole chat address while the long text keeps a third of the width, and can
// be widened by hand; `colunaElastica` (the long text) takes what they leave.
QTableView* gradeLeitura(const QString& nome, ModeloTabela* modelo, int colunaElastica, QWidget* pai);

} // namespace talvora
