#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace talvora::teste {

// One request a TDS client sent after its login, as a fake server reads it.
struct PedidoTds {
    // A SQL batch runs directly in the connection's session. Prepared and parameterised statements travel as
    // calls of system procedures instead (sp_prepexec, sp_executesql), and what they change in the session,
    // such as the current database, ends with the call.
    bool lote = false;
    quint16 procedimento = 0; // the system procedure's id (10 sp_executesql, 13 sp_prepexec); 0 for a batch
    QString texto;            // the batch, the statement the call runs, or "TM_BEGIN_XACT", "TM_COMMIT_XACT",
                              // "TM_ROLLBACK_XACT" for a transaction manager request
    // The call's bound values as text, NULL as "<null>". Binary values are read as UTF-16LE text, the form
    // in which our connection hands FreeTDS a text beyond ASCII.
    QStringList valores;

    // Reads a SQL batch (packet type 1), a procedure call (type 3) or a transaction manager request (type 14);
    // other requests give an empty one.
    static PedidoTds ler(quint8 tipo, const QByteArray& corpo);
};

} // namespace talvora::teste
