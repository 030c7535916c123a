#pragma once

#include "comum/PedidoParada.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <memory>

namespace talvora {

// Installation settings of outgoing HTTP: finite time-outs always, and a CA file for a shop's own server.
struct OpcoesHttp {
    int timeoutConexaoMs = 15000;
    // A request that moves no byte in either direction for this long ends as a time-out (a dead or silent peer).
    // No limit bounds the whole request, so a large file on a slow line is sent for as long as it keeps moving.
    int semProgressoSegundos = 60;
    QString arquivoCA; // empty: the system's certificate store
    // When set, a request still running once it turns true stops with ErroHttp (within about a second):
    // an owner that is going away ends its background requests instead of waiting out the time-outs.
    std::shared_ptr<const std::atomic<bool>> cancelamento;
    // An answer kept in memory that grows past this fails with ErroHttp instead of filling the memory; the
    // gateways' JSON answers are a few kilobytes.
    int limiteRespostaBytes = 8 * 1024 * 1024;
    // A download written straight to a file (a picture) may be this many times larger.
    static constexpr int kMultiploLimiteArquivo = 4;
    qint64 limiteArquivoBytes() const { return qint64(limiteRespostaBytes) * kMultiploLimiteArquivo; }
    // Once the peer has the whole request (it begins its answer, or every byte sent is acknowledged), the answer
    // must be complete within this long: a peer that trickles its answer a byte at a time never holds the
    // caller. The upload itself is bounded only by semProgressoSegundos.
    int tempoRespostaSegundos = 120;
    // The process is stopping: a request in flight is given the stop's grace, then ends with ErroHttp
    // (Transporte::Interrompido).
    std::shared_ptr<const PedidoParada> parada;
};

} // namespace talvora
