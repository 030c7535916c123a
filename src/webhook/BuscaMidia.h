#pragma once

#include "http/OpcoesHttp.h"

#include <QString>
#include <string>

namespace talvora {

// Asks the Evolution API server for the content of a received file the event did not carry
// (POST /chat/getBase64FromMediaMessage/{instance}, the same route and body on both generations).
class BuscaMidia {
public:
    // `endpoint` and `token` as deciphered from the service parameters.
    BuscaMidia(QString endpoint, QString token, OpcoesHttp http)
        : endpoint_(std::move(endpoint)), token_(std::move(token)), http_(std::move(http)) {}

    // The base64 content; throws Erro saying why it could not be had.
    std::string buscar(const QString& instancia, const QString& idMsg) const;

private:
    QString endpoint_;
    QString token_;
    OpcoesHttp http_;
};

} // namespace talvora
