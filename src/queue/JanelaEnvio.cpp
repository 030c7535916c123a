/*
 * Loads the sending-window hours from the service parameters, keeps them, and decides on each test
 * whether this machine's time of day falls inside them. AutoConfiguracao reads the parameters row
 * and passes it to definir, which stores the three settings, rebuilds the hint and signals a
 * change. TestarJanela parses the stored hours only when the window is enforced, compares them
 * with the clock and signals only when the caption flips. Hours are not checked when they are
 * stored, so a malformed hour shows up as Erro when the window is tested, not when it is loaded.
 */
#include "queue/JanelaEnvio.h"

#include "comum/Erro.h"

#include <QTime>

namespace talvora {
namespace {

// A time of day as the regional format writes it: hours and minutes, optionally seconds.
QTime horaRegional(const QString& texto) {
    // "12:30" splits into two parts and "12:30:15" into three; any other count leaves numeros
    // empty. An empty text still splits into one part, so it fails the size check below.
    const QStringList partes = texto.trimmed().split(QLatin1Char(':'));
    QList<int> numeros;
    if (partes.size() == 2 || partes.size() == 3) {
        for (const QString& parte : partes) {
            // Each part must be one or two ASCII digits; a sign, a space or a third digit stops
            // the loop early, so numeros ends up shorter than partes.
            bool ok = parte.size() >= 1 && parte.size() <= 2;
            for (const QChar c : parte)
                ok = ok && c >= u'0' && c <= u'9';
            if (!ok)
                break;
            numeros << parte.toInt();
        }
    }
    // The numbers are used only when every part passed; seconds default to 0 for "HH:mm". QTime
    // then rejects out-of-range values, so "24:00" or "7:60" is invalid, as is the default QTime()
    // built when a part failed.
    const QTime hora =
        numeros.size() == partes.size() ? QTime(numeros.value(0), numeros.value(1), numeros.value(2, 0)) : QTime();
    if (!hora.isValid())
        throw Erro(QStringLiteral("'%1' não é uma hora válida").arg(texto));
    return hora;
}

QString textoDaHora(const QVariant& valor) {
    // A time column read through a driver arrives as a time, not as text.
    if (valor.typeId() == QMetaType::QTime)
        return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    return valor.toString();
}

} // namespace

JanelaEnvio::JanelaEnvio(Conexao& conexao, const Relogio& relogioLocal, QObject* parent)
    : QObject(parent), conexao_(conexao), relogio_(relogioLocal) {}

void JanelaEnvio::AutoConfiguracao() {
    // conexao_.sql chooses the T-SQL or the SQLite text; IsNull/IfNull make a NULL enable flag
    // read as false.
    QSqlQuery q = conexao_.executar(conexao_.sql(
        QStringLiteral(" Select    AutoEnvioHr1, AutoEnvioHr2,    IsNull(AutoEnvioHrHabilitar,0) AutoEnvioHrHabilitar "
                       " From QN_Principal..QN_Whatsapp_Parametros_Gerais"),
        QStringLiteral(" Select    AutoEnvioHr1, AutoEnvioHr2,    IfNull(AutoEnvioHrHabilitar,0) AutoEnvioHrHabilitar "
                       " From QN_Principal.QN_Whatsapp_Parametros_Gerais")));
    // Without a parameters row both hours are empty and the window is open.
    if (q.next())
        definir(textoDaHora(q.value(0)), textoDaHora(q.value(1)), q.value(2).toBool());
    else
        definir(QString(), QString(), false);
}

void JanelaEnvio::definir(const QString& hr1, const QString& hr2, bool habilitar) {
    AutoEnvioHr1_ = hr1;
    AutoEnvioHr2_ = hr2;
    AutoEnvioHrHabilitar_ = habilitar;
    // The hint is rebuilt even when the hours are empty, and alterada is emitted on every call,
    // even when nothing changed.
    dica_ = QStringLiteral("Habilitado entre ") + hr1 + QStringLiteral(" e ") + hr2;
    Q_EMIT alterada();
}

bool JanelaEnvio::TestarJanela() {
    bool aberta = true;
    // The window is enforced only when both hours are set; an empty hour leaves it open whatever
    // the flag says.
    if (AutoEnvioHrHabilitar_ && !AutoEnvioHr1_.isEmpty() && !AutoEnvioHr2_.isEmpty()) {
        const QTime inicio = horaRegional(AutoEnvioHr1_);
        const QTime fim = horaRegional(AutoEnvioHr2_);
        const QTime agora = relogio_.agora().time();
        // Both ends count as inside: with 08:00 and 18:00, 18:00:00 is open and 18:00:01 closed.
        // Only times of day are compared, so the start has to be earlier than the end for any time
        // to match.
        aberta = inicio <= agora && agora <= fim;
    }
    const QString estado = aberta ? QStringLiteral("Dentro do Horário") : QStringLiteral("Fora de Horário");
    // The first test always emits, because estado_ starts as "Aguardando Status..."; later tests
    // emit only when the state flips.
    if (estado != estado_) {
        estado_ = estado;
        Q_EMIT alterada();
    }
    return aberta;
}

} // namespace talvora
