/*
 * Shows Avisos messages and questions as QMessageBox dialogs through one helper, exibir. Both
 * mostrar and perguntar funnel into it. A call from a thread other than the object's own is
 * re-sent to that thread, and the caller blocks until it returns the pressed button.
 */
#include "console/AvisosCaixa.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace talvora {

int AvisosCaixa::exibir(const QString& texto, Icone icone, const QString& titulo, std::optional<Padrao> pergunta) {
    // The lambda captures by reference. That is sound because BlockingQueuedConnection keeps this
    // thread waiting until the call has run, and resposta stays NoButton only if it never runs.
    if (QThread::currentThread() != thread()) {
        int resposta = QMessageBox::NoButton;
        QMetaObject::invokeMethod(
            this, [&] { resposta = exibir(texto, icone, titulo, pergunta); }, Qt::BlockingQueuedConnection);
        return resposta;
    }
    // Indexed by the value of Icone, so the table's order has to follow that enum's order.
    static const QMessageBox::Icon kIcones[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical,
                                                QMessageBox::Question};
    QMessageBox caixa(kIcones[int(icone)], titulo.isEmpty() ? QApplication::applicationDisplayName() : titulo, texto,
                      pergunta ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, QApplication::activeWindow());
    caixa.setWindowFlag(Qt::WindowStaysOnTopHint); // above the chooser, which stays on top
    caixa.setObjectName(QStringLiteral("caixaAviso"));
    if (pergunta)
        caixa.setDefaultButton(*pergunta == Padrao::Nao ? QMessageBox::No : QMessageBox::Yes);
    return caixa.exec();
}

void AvisosCaixa::mostrar(const QString& texto, Icone icone, const QString& titulo) {
    exibir(texto, icone, titulo, std::nullopt);
}

bool AvisosCaixa::perguntar(const QString& texto, const QString& titulo, Padrao padrao) {
    // Any answer other than Yes counts as no.
    return exibir(texto, Icone::Pergunta, titulo, padrao) == QMessageBox::Yes;
}

} // namespace talvora
