#pragma once

#include "comum/Avisos.h"
#include "connection/EscolhaRede.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QTableView;

namespace talvora {

class ModeloTabela;

// The network chooser: a borderless window over the network list. A double-click or Enter connects to the
// row; a list of one network connects by itself a second after it shows. Accepted once connected; the close
// picture, confirmed, rejects it and the program ends.
class TFrmEscolhaRede : public QDialog {
    Q_OBJECT
public:
    // Reads the list (FormCreate); a list that cannot be read is told when the window shows.
    TFrmEscolhaRede(EscolhaRede& escolha, Avisos& avisos, QWidget* parent = nullptr);

    QTableView* DBGridRedes() const { return DBGridRedes_; }
    QLabel* Image3() const { return Image3_; }
    QLabel* LblSemRedes() const { return LblSemRedes_; }
    QTimer TimerFechaTela;

    // Connects to the network of the current row (double-click, Enter, the timer).
    void conectarLinhaAtual();
    // The close picture: asks, and on Yes rejects the chooser with encerrar() set: the program ends.
    void Image3Click();
    bool encerrar() const { return encerrar_; }

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    EscolhaRede& escolha_;
    Avisos& avisos_;
    ModeloTabela* modelo_;
    QTableView* DBGridRedes_;
    QLabel* Image3_;
    QLabel* LblSemRedes_;
    QString falhaLeitura_;
    QPixmap fundo_;
    bool encerrar_ = false;
};

} // namespace talvora
