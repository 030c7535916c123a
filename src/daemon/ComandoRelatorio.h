#pragma once

#include "app/Configuracao.h"

#include <QCommandLineParser>
#include <QStringList>

namespace talvora {

// `report list | export ID FILE | import FILE --folder NAME [--name NAME] | render ID [--param1 V ...] --out FILE`:
// the report repository of a headless installation. Like Ctrl+R, it first creates or brings the repository up to
// date. Throws Erro on failure; returns the exit code.
class ComandoRelatorio {
public:
    ComandoRelatorio(const Configuracao& config, const QCommandLineParser& opcoes) : config_(config), opcoes_(opcoes) {}

    // Adds the options the sub-commands read to the program's parser.
    static void declararOpcoes(QCommandLineParser& parser);

    // `argumentos`: the words after "report".
    int executar(const QStringList& argumentos);

private:
    const Configuracao& config_;
    const QCommandLineParser& opcoes_;
};

} // namespace talvora
