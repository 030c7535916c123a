#pragma once

#include "comum/Avisos.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace talvora {

class ModeloTabela;
class OperacoesConsole;

// The "Gerar Contatos" tab: the ERP's customers and suppliers to add as WhatsApp contacts, and the marks.
class AbaContatos : public QWidget {
    Q_OBJECT
public:
    AbaContatos(OperacoesConsole& operacoes, Avisos& avisos, QWidget* parent = nullptr);

    QPushButton* Panel2() const { return Panel2_; }
    QTableView* DBGrid1() const { return DBGrid1_; }
    QLabel* LblTotalRegistro() const { return LblTotalRegistro_; }
    QLabel* LblTotalRegMarcados() const { return LblTotalRegMarcados_; }

    // "Listar Contatos". An error of the query is shown; the counts keep their values.
    void Listar();
    // Double-click: marks every row.
    void MarcarTodos();

private:
    void contarMarcados();

    OperacoesConsole& operacoes_;
    Avisos& avisos_;
    ModeloTabela* modelo_;
    QPushButton* Panel2_;
    QTableView* DBGrid1_;
    QLabel* LblTotalRegistro_;
    QLabel* LblTotalRegMarcados_;
};

} // namespace talvora
