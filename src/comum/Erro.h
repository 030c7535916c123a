#pragma once

#include <QString>
#include <exception>

namespace talvora {

// Failures travel as exceptions carrying the message the operator or the log sees.
class Erro : public std::exception {
public:
    explicit Erro(QString mensagem) : mensagem_(std::move(mensagem)), utf8_(mensagem_.toUtf8()) {}
    const QString& mensagem() const { return mensagem_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString mensagem_;
    QByteArray utf8_;
};

// Ends an operation like any error, but no one shows or logs it.
class AbortoSilencioso : public Erro {
public:
    AbortoSilencioso() : Erro(QStringLiteral("Operation aborted")) {}
};

} // namespace talvora
