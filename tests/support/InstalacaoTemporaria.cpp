#include "support/InstalacaoTemporaria.h"

#include "comum/Erro.h"
#include "schema/Instalacao.h"

#include <QFile>

namespace talvora::teste {
namespace {

const char* const kArquivos[] = {"QN_Principal.db", "M7_Real.db", "M7_Docs.db"};

// One installation per test program, copied into each test's folder: installing takes a quarter of a
// second of disk syncs, a copy a millisecond.
const QTemporaryDir& modelo() {
    static QTemporaryDir pasta;
    static bool instalada = false;
    if (!instalada) {
        if (!pasta.isValid())
            throw Erro(QStringLiteral("Cannot create a temporary folder: %1").arg(pasta.errorString()));
        RelogioFixo relogio;
        // Closing the connection writes everything into the .db files, so the three files are the installation.
        Conexao conexao(ConfigConexao::embutida(pasta.path()), &relogio);
        instalarEmbutido(conexao);
        instalada = true;
    }
    return pasta;
}

} // namespace

InstalacaoTemporaria::InstalacaoTemporaria() : conexao(ConfigConexao::embutida(pasta_.path()), &relogio) {
    if (!pasta_.isValid())
        throw Erro(QStringLiteral("Cannot create a temporary folder: %1").arg(pasta_.errorString()));
    for (const auto arquivo : kArquivos)
        if (!QFile::copy(modelo().filePath(QLatin1String(arquivo)), pasta_.filePath(QLatin1String(arquivo))))
            throw Erro(QStringLiteral("Cannot copy the installation file %1").arg(QLatin1String(arquivo)));
    conexao.abrir();
}

QVariant InstalacaoTemporaria::valor(const QString& sql, const Parametros& parametros) {
    QSqlQuery q = conexao.executar(sql, parametros);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace talvora::teste
