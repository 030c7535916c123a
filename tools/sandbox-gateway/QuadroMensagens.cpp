#include "QuadroMensagens.h"

#include <QTime>

namespace talvora::sandbox {

void QuadroMensagens::anunciar(const QString& gateway, const QString& numero, const QString& texto,
                               const QString& arquivo, qint64 tamanho) {
    // Line breaks of the message would split the line; the watcher only needs to recognise the text.
    QString linha = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + u' ' + gateway + u' ' + numero +
                    QStringLiteral(" \"") + texto.simplified() + u'"';
    if (tamanho >= 0)
        linha += QStringLiteral(" %1 (%2 bytes)").arg(arquivo).arg(tamanho);
    escrever(linha);
}

void QuadroMensagens::escrever(const QString& linha) {
    std::lock_guard trava(mutex_);
    saida_ << linha.toStdString() << std::endl;
}

} // namespace talvora::sandbox
