#pragma once

#include "comum/Avisos.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace talvora {

class ModeloTabela;
class OperacoesConsole;

// The "Gerar Contatos" tab: the ERP's customers and suppliers to add as WhatsApp contacts, and the marks. The
// marked rows go to the clipboard ("Copiar", Ctrl+C) or to a CSV file ("Exportar CSV..."), titles first.
class AbaContatos : public QWidget {
    Q_OBJECT
public:
    AbaContatos(OperacoesConsole& operacoes, Avisos& avisos, QWidget* parent = nullptr);

    QPushButton* Panel2() const { return Panel2_; }
    QTableView* DBGrid1() const { return DBGrid1_; }
    QLabel* LblTotalRegistro() const { return LblTotalRegistro_; }
    QLabel* LblTotalRegMarcados() const { return LblTotalRegMarcados_; }
    QPushButton* BtnCopiar() const { return BtnCopiar_; }
    QPushButton* BtnExportar() const { return BtnExportar_; }

    // "Listar Contatos". An error of the query is shown; the counts keep their values.
    void Listar();
    // Double-click: marks every row.
    void MarcarTodos();
    void Copiar();
    // Asks where (a file dialog that leaves the window's loop running), then writes the marked rows.
    void Exportar();
    // Writes the marked rows to `arquivo`; a failure is shown.
    void gravarCsv(const QString& arquivo);

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void contarMarcados();
    QList<QStringList> marcadas() const;

    OperacoesConsole& operacoes_;
    Avisos& avisos_;
    ModeloTabela* modelo_;
    QPushButton* Panel2_;
    QTableView* DBGrid1_;
    QLabel* LblTotalRegistro_;
    QLabel* LblTotalRegMarcados_;
    QPushButton* BtnCopiar_;
    QPushButton* BtnExportar_;
};

} // namespace talvora
