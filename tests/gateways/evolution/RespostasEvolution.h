#pragma once

#include "support/ServidorFalso.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace talvora::teste {

// An error answer as servers of both generations write it: {"status":N,"error":…,"response":{"message":X}},
// X given as JSON text (an array of texts, a nested array of schema messages, a plain text, …).
inline RespostaFalsa erroEvolution(int status, const QByteArray& mensagem) {
    const QByteArray erro = status == 400   ? "Bad Request"
                            : status == 401 ? "Unauthorized"
                            : status == 403 ? "Forbidden"
                            : status == 404 ? "Not Found"
                                            : "Internal Server Error";
    return {status, R"({"status":)" + QByteArray::number(status) + R"(,"error":")" + erro +
                        R"(","response":{"message":)" + mensagem + "}}"};
}

// Header lines exactly as the client must send them for a request without a body.
inline std::vector<std::pair<QByteArray, QByteArray>> cabecalhosSemCorpo(const ServidorFalso& s,
                                                                         const QByteArray& chave) {
    return {{"Host", "127.0.0.1:" + QByteArray::number(s.porta())}, {"Accept", "*/*"}, {"apikey", chave}};
}

// `r` is a GET of `alvo` without a body whose only header of ours is `apikey` with `chave`.
inline void verificarGet(const ServidorFalso& s, const RequisicaoRecebida& r, const QByteArray& alvo,
                         const QByteArray& chave) {
    EXPECT_EQ(r.metodo, "GET");
    EXPECT_EQ(r.alvo, alvo);
    EXPECT_EQ(r.corpo, "");
    EXPECT_EQ(r.cabecalhos, cabecalhosSemCorpo(s, chave));
}

// `r` is a `metodo` request of exactly `corpo` to `alvo` as JSON, with `chave` as `apikey`.
inline void verificarJson(const ServidorFalso& s, const RequisicaoRecebida& r, const QByteArray& metodo,
                          const QByteArray& alvo, const QByteArray& corpo,
                          const QByteArray& chave = "chave-da-instancia") {
    EXPECT_EQ(r.metodo, metodo);
    EXPECT_EQ(r.alvo, alvo);
    EXPECT_EQ(r.corpo, corpo);
    EXPECT_EQ(r.cabecalhos, cabecalhosJson(s, corpo.size(), chave));
}

inline void verificarPostJson(const ServidorFalso& s, const RequisicaoRecebida& r, const QByteArray& alvo,
                              const QByteArray& corpo, const QByteArray& chave = "chave-da-instancia") {
    verificarJson(s, r, "POST", alvo, corpo, chave);
}

inline bool naThreadPrincipal() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace talvora::teste
