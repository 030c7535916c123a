/*
 * Wraps Qt's standard input, file and message dialogs behind the Perguntas interface. Each method
 * turns a cancelled dialog into an empty optional, or false for confirmar, so callers handle a
 * real dialog and a test's answers alike. No method keeps state between calls.
 */
#include "reportsgui/Perguntas.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace talvora {

std::optional<QString> PerguntasDialogos::texto(QWidget* pai, const QString& titulo, const QString& rotulo,
                                                const QString& inicial) {
    bool ok = false;
    // The typed text is returned even when it is blank; only a cancelled dialog (ok false) gives
    // an empty optional, so an accepted blank name reaches the caller as an empty string.
    const QString valor = QInputDialog::getText(pai, titulo, rotulo, QLineEdit::Normal, inicial, &ok);
    return ok ? std::optional<QString>(valor) : std::nullopt;
}

std::optional<int> PerguntasDialogos::escolha(QWidget* pai, const QString& titulo, const QStringList& opcoes) {
    bool ok = false;
    // The title also serves as the label, the list is not editable and starts on the first option;
    // indexOf maps the chosen text back to its position, so with duplicate option texts the first
    // match's index comes back.
    const QString valor = QInputDialog::getItem(pai, titulo, titulo, opcoes, 0, false, &ok);
    return ok ? std::optional<int>(int(opcoes.indexOf(valor))) : std::nullopt;
}

std::optional<QString> PerguntasDialogos::arquivoAbrir(QWidget* pai, const QString& titulo, const QString& filtro) {
    const QString arquivo = QFileDialog::getOpenFileName(pai, titulo, QString(), filtro);
    // QFileDialog reports a cancel as an empty path, so an empty result is read as cancelled.
    return arquivo.isEmpty() ? std::nullopt : std::optional<QString>(arquivo);
}

std::optional<QString> PerguntasDialogos::arquivoSalvar(QWidget* pai, const QString& titulo, const QString& sugerido,
                                                        const QString& filtro) {
    const QString arquivo = QFileDialog::getSaveFileName(pai, titulo, sugerido, filtro);
    return arquivo.isEmpty() ? std::nullopt : std::optional<QString>(arquivo);
}

bool PerguntasDialogos::confirmar(QWidget* pai, const QString& texto) {
    return QMessageBox::question(pai, QStringLiteral("Confirmação"), texto) == QMessageBox::Yes;
}

std::optional<bool> PerguntasDialogos::salvarAlteracoes(QWidget* pai, const QString& nome) {
    // Any answer other than Save or Discard, including Cancel or closing the box, maps to an empty
    // optional, meaning the caller stays where it is.
    switch (QMessageBox::question(pai, QStringLiteral("Relatórios"),
                                  QStringLiteral("Salvar as alterações de \"%1\"?").arg(nome),
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
    case QMessageBox::Save:
        return true;
    case QMessageBox::Discard:
        return false;
    default:
        return std::nullopt;
    }
}

void PerguntasDialogos::avisar(QWidget* pai, const QString& texto) {
    QMessageBox::warning(pai, QStringLiteral("Relatórios"), texto);
}

} // namespace talvora
