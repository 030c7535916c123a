#pragma once

#include "db/SqliteVazio.h"

#include <QString>

namespace talvora {

// Conditions on QN_Whatsapp_Fila shared by the dispatcher's statements and the partial indexes of the embedded
// database: SQLite uses a partial index only for a statement that holds the index's terms as written.

// Not sent and not failed, blanks counting as empty on both backends.
inline const QString kAbertaSqlServer =
    QStringLiteral("(Data_Enviado Is Null or Data_Enviado = '')  and (Erro Is Null or Erro = '')");
inline const QString kAbertaSqlite =
    sqliteVazio(QStringLiteral("Data_Enviado")) + QStringLiteral(" and ") + sqliteVazio(QStringLiteral("Erro"));

// Failed and not sent: the rows of the operator's error list.
inline const QString kFalhaSqlServer =
    QStringLiteral("Erro Is Not Null and Erro <> ''  and (Data_Enviado Is Null or Data_Enviado = '')");
inline const QString kFalhaSqlite =
    sqlitePreenchido(QStringLiteral("Erro")) + QStringLiteral(" and ") + sqliteVazio(QStringLiteral("Data_Enviado"));

// A received row awaiting validation (the interpreter's selection; the same text on both backends).
inline const QString kAguardandoValidacao =
    QStringLiteral("Interpretar = 1 and (Rotina_Origem Is Null or Rotina_Origem = '' or Rotina_Origem = 'base64') "
                   "and Data_Agendado Is Null and Data_Enviado Is Null");

// A failed row the operator discarded keeps its Erro (the reason) and leaves the error list; the dispatcher
// never takes a failed row, so the mark lives in the attempts column, which nothing else sets below zero.
inline const QString kDescartadaNao = QStringLiteral("Coalesce(Tentativas_Envio, 0) >= 0");
inline const QString kDescartada = QStringLiteral("Tentativas_Envio < 0");
inline const int kTentativasDescartada = -1;

// A due time that is not in the embedded database's one text form ("yyyy-MM-dd HH:mm:ss.zzz"): written by
// another program in another usual form, it would compare as text instead of by its time.
inline const QString kDataIrregularSqlite =
    QStringLiteral("Data_Agendado Not Glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] "
                   "[0-9][0-9]:[0-9][0-9]:[0-9][0-9].[0-9][0-9][0-9]'");

} // namespace talvora
