#pragma once

#include "gateways/evolution/LeituraJson.h"

// A JSON document written in a test as text, the way the server sends it.
inline talvora::Json json(const char* texto) {
    return talvora::Json::parse(texto);
}
