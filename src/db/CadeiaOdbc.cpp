#include "db/CadeiaOdbc.h"

#include "comum/Erro.h"
#include "db/Citacao.h"

namespace talvora {
namespace {

// ODBC braces a value and doubles a '}' inside it. FreeTDS does not: it ends a braced value at the first "};"
// and keeps "}}" as two braces, so for it the value goes in as it is, and one holding "};" cannot go at all.
QString entreChaves(const QString& valor, bool freeTds) {
    if (!freeTds)
        return citar(valor, QLatin1Char('{'), QLatin1Char('}'));
    if (valor.contains(QLatin1String("};")))
        throw Erro(QStringLiteral("O driver FreeTDS não aceita \"};\" num valor da conexão "
                                  "(servidor, banco, usuário ou senha)"));
    return QLatin1Char('{') + valor + QLatin1Char('}');
}

} // namespace

bool usaFreeTds(const ConfigConexao& config) {
    return config.driverOdbc.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive);
}

QString cadeiaConexaoOdbc(const ConfigConexao& config) {
    const bool freeTds = usaFreeTds(config);
    QString cadeia = QStringLiteral("DRIVER=%1;SERVER=%2;DATABASE=%3;UID=%4;PWD=%5;")
                         .arg(entreChaves(config.driverOdbc, freeTds), entreChaves(config.servidor, freeTds),
                              entreChaves(config.bancoPadrao, freeTds), entreChaves(config.usuario, freeTds),
                              entreChaves(config.senha, freeTds));
    // Without these FreeTDS speaks an old protocol and garbles every accented text.
    if (freeTds)
        cadeia += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
    return cadeia;
}

QString opcoesConexaoOdbc(const ConfigConexao& config) {
    return QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1;SQL_ATTR_ODBC_VERSION=SQL_OV_ODBC3")
        .arg(config.timeoutLoginSegundos);
}

} // namespace talvora
