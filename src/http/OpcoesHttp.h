#pragma once

#include <QString>

namespace talvora {

// Installation settings of outgoing HTTP: finite time-outs always, and a CA file for a shop's own server.
struct OpcoesHttp {
    int timeoutConexaoMs = 15000;
    int timeoutTotalMs = 120000;
    QString arquivoCA;  // empty: the system's certificate store
};

} // namespace talvora
