#include "db/EstadoOdbc.h"

#include "platform/CabecalhosOdbc.h"

#include <QSqlDriver>
#include <QVariant>

namespace talvora {

bool odbcMorta(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // Qt hands out the connection handle as an SQLHANDLE (registered under that name or as void*).
    if (!v.isValid() || (qstrcmp(v.typeName(), "SQLHANDLE") != 0 && qstrcmp(v.typeName(), "void*") != 0))
        return false;
    const SQLHANDLE hdbc = *static_cast<const SQLHANDLE*>(v.constData());
    if (!hdbc)
        return true;
    SQLUINTEGER morta = SQL_CD_FALSE;
    const SQLRETURN r = SQLGetConnectAttr(hdbc, SQL_ATTR_CONNECTION_DEAD, &morta, 0, nullptr);
    return SQL_SUCCEEDED(r) && morta == SQL_CD_TRUE;
}

} // namespace talvora
