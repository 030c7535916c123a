#pragma once

#include <QString>

namespace talvora {

// The settings file a command reads when --settings is not given, and the line that says which one it is.
struct ArquivoConfiguracao {
    QString caminho;
    QString linha; // "Configuração: /etc/voduda-talvora/talvora.ini", with a note when it is not the first choice

    // VODUDA_TALVORA_SETTINGS when set; else the machine's file (the package's) when this user can read it; else
    // the user's own, which may not exist (the defaults apply).
    static ArquivoConfiguracao escolher();
};

} // namespace talvora
