#pragma once

#include <QObject>
#include <QString>

namespace talvora {

// The activity memo: the core adds lines, the window shows them, the daemon writes them to stderr,
// tests collect them. Thread-safe to emit from any thread (connect with a queued connection there).
class RegistroAtividade : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void adicionar(const QString& linha) { Q_EMIT linhaAdicionada(linha); }
    // "Erro: " followed by the message: the line most failure handlers add.
    void erro(const QString& mensagem) { adicionar(QStringLiteral("Erro: ") + mensagem); }

Q_SIGNALS:
    void linhaAdicionada(const QString& linha);
};

} // namespace talvora
