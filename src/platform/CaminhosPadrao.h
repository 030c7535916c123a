#pragma once

#include <QString>

namespace talvora {

// Where the installation's files live by default: the documented Windows paths on Windows, XDG paths elsewhere.
namespace CaminhosPadrao {
QString pastaConfiguracao();   // settings, per-user key
QString arquivoConfiguracao(); // the installation settings file
// The settings file the package installs for the whole machine (tried before the user's own); empty where there is
// none. VODUDA_TALVORA_SETTINGS_SISTEMA names another, so tests need not touch /etc.
QString arquivoConfiguracaoSistema();
QString arquivoUltimaConexao(); // "C:\Quarnel\Conexao.ini" on Windows
QString pastaDados();           // the embedded database files
QString arquivoRedes();         // the network list, "C:\Merco7\ArqID7.txt" on Windows
} // namespace CaminhosPadrao

} // namespace talvora
