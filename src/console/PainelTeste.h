#pragma once

#include <QFrame>
#include <QPoint>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace talvora {

class OperacoesConsole;

// The floating test panel: a number, a message and an optional file, sent through the configured gateway, and
// the number check. Sends run off the window's thread with a busy cursor, so the window keeps answering; the
// return memo is filled when they end.
class PainelTeste : public QFrame {
    Q_OBJECT
public:
    PainelTeste(OperacoesConsole& operacoes, QString foneTeste, QWidget* parent);
    ~PainelTeste() override;

    // The test text: four lines with CR LF, emoji and a no-break space.
    static QString textoTeste();

    QLineEdit* EdtFone() const { return EdtFone_; }
    QPlainTextEdit* MmMsg() const { return MmMsg_; }
    QLineEdit* EdtNomeArquivo() const { return EdtNomeArquivo_; }
    QPlainTextEdit* MmRetorno() const { return MmRetorno_; }
    QPushButton* BtnTeste() const { return BtnTeste_; }
    QPushButton* BtnExisteWhats() const { return BtnExisteWhats_; }
    QPushButton* BtnFechar() const { return BtnFechar_; }
    QPushButton* BtnEscolherArquivo() const { return BtnEscolherArquivo_; }
    bool ocupado() const { return trabalho_ != nullptr; }

    // "Teste Manual": fills the message with the test text and shows the panel at its place.
    void abrir();

Q_SIGNALS:
    // A background send or check ended and the return memo holds its outcome.
    void concluido();

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void Teste();
    void ExisteWhats();
    // A file picker for "Nome do Arquivo", opened without blocking the window.
    void escolherArquivo();
    // Runs `tarefa` on a thread of its own; its text, when there is one, goes to the return memo.
    void emSegundoPlano(std::function<std::optional<QString>()> tarefa);

    OperacoesConsole& operacoes_;
    QString foneTeste_;
    QLineEdit* EdtFone_;
    QPlainTextEdit* MmMsg_;
    QLineEdit* EdtNomeArquivo_;
    QPlainTextEdit* MmRetorno_;
    QPushButton* BtnTeste_;
    QPushButton* BtnExisteWhats_;
    QPushButton* BtnFechar_;
    QPushButton* BtnEscolherArquivo_;
    QThread* trabalho_ = nullptr;
    QPoint arraste_;
};

} // namespace talvora
