#pragma once

#include "app/CifraConfiguracao.h"
#include "comum/RegistroAtividade.h"
#include "db/Conexao.h"
#include "queue/EstadoServico.h"

namespace talvora {

// The service parameters row of QN_Whatsapp_Parametros_Gerais.
namespace ParametrosServico {

// Reads the first row into the state, deciphering Endpoint and Token, and tells whether there was one. Without
// a row every value reads as empty. Without a cipher key the values are used as stored and one activity line says
// so. Database errors reach the caller (they end the start-up sequence).
bool ler(Conexao& conexao, const CifraConfiguracao& cifra, RegistroAtividade& registro, EstadoServico& estado);

// What the installation command writes: the gateway values and the sending window.
struct Valores {
    QString indiceApiDestino; // "1" or "2"
    QString endpoint;         // plain; stored enciphered
    QString token;            // plain; stored enciphered
    QString nomeInstancia;
    QString dddPadrao;
    QString autoEnvioHr1;
    QString autoEnvioHr2;
    bool autoEnvioHrHabilitar = false;
};

// Writes the row (updates it when it exists, inserts it otherwise), enciphering Endpoint and Token.
// Throws Erro when the values are not valid or the database refuses them.
void gravar(Conexao& conexao, const CifraConfiguracao& cifra, const Valores& valores);

} // namespace ParametrosServico

} // namespace talvora
