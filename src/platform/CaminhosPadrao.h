#pragma once

#include <QString>

namespace talvora {

// Where the installation's files live by default: the documented Windows paths on Windows, XDG paths elsewhere.
namespace CaminhosPadrao {
QString pastaConfiguracao();      // settings, per-user key
QString arquivoConfiguracao();    // the installation settings file
QString arquivoUltimaConexao();   // "C:\Quarnel\Conexao.ini" on Windows
QString pastaDados();             // the embedded database files
QString arquivoRedes();           // the network list, "C:\Merco7\ArqID7.txt" on Windows
} // namespace CaminhosPadrao

} // namespace talvora
