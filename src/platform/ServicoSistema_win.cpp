#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/ServicoSistema.h"

#include "comum/Erro.h"
#include "platform/MensagemSistema_win.h"
#include "platform/SinaisEncerramento.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <cstdio>
#include <memory>
#include <mutex>
#include <windows.h>

namespace talvora::ServicoSistema {
namespace {

const wchar_t* const kNome = L"VodudaTalvora";

struct Handle {
    SC_HANDLE h;
    explicit Handle(SC_HANDLE handle) : h(handle) {}
    ~Handle() {
        if (h)
            CloseServiceHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

[[noreturn]] void falhar(const QString& acao) {
    throw Erro(QStringLiteral("%1: %2").arg(acao, mensagemSistema(GetLastError())));
}

Handle gerenciador(DWORD acesso) {
    Handle scm(OpenSCManagerW(nullptr, nullptr, acesso));
    if (!scm.h)
        falhar(QStringLiteral("Não foi possível abrir o gerenciador de serviços"));
    return Handle(std::exchange(scm.h, nullptr));
}

Handle abrirServico(DWORD acesso) {
    const Handle scm = gerenciador(SC_MANAGER_CONNECT);
    Handle s(OpenServiceW(scm.h, kNome, acesso));
    if (!s.h)
        falhar(QStringLiteral("Serviço %1").arg(nome()));
    return Handle(std::exchange(s.h, nullptr));
}

QString citar(const QString& caminho) {
    return QLatin1Char('"') + QDir::toNativeSeparators(caminho) + QLatin1Char('"');
}

// The state shared with the service manager's threads while the service runs; `estado` is written under `trava`
// by the handler, the service's main function and the run's end.
std::mutex trava;
SERVICE_STATUS_HANDLE estadoHandle = nullptr;
SERVICE_STATUS estado{};
HANDLE conectado = nullptr; // the service's main function has registered its handler
HANDLE terminado = nullptr; // the service's run has returned

// While a stop is pending, progress is reported this often, each report with a new checkpoint: the service manager
// takes a pending state whose checkpoint stays still past its wait hint for a hung service.
constexpr DWORD kProgressoParadaMs = 2000;

void informar(DWORD fase) {
    std::lock_guard l(trava);
    estado.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    estado.dwControlsAccepted = fase == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    const bool pendente = fase == SERVICE_START_PENDING || fase == SERVICE_STOP_PENDING;
    // A checkpoint counts progress within one pending state; settled states carry none.
    if (!pendente)
        estado.dwCheckPoint = 0;
    else
        estado.dwCheckPoint = estado.dwCurrentState == fase ? estado.dwCheckPoint + 1 : 1;
    estado.dwWaitHint = pendente ? 5 * kProgressoParadaMs : 0;
    estado.dwCurrentState = fase;
    SetServiceStatus(estadoHandle, &estado);
}

DWORD faseAtual() {
    std::lock_guard l(trava);
    return estado.dwCurrentState;
}

DWORD WINAPI aoControle(DWORD controle, DWORD, void*, void*) {
    if (controle == SERVICE_CONTROL_STOP || controle == SERVICE_CONTROL_SHUTDOWN) {
        // The stop's grace lets a send under way finish and be marked; the main function reports the progress.
        informar(SERVICE_STOP_PENDING);
        SinaisEncerramento::solicitarEncerramento(int(controle));
        return NO_ERROR;
    }
    return controle == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI principal(DWORD, LPWSTR*) {
    estadoHandle = RegisterServiceCtrlHandlerExW(kNome, &aoControle, nullptr);
    if (!estadoHandle)
        return;
    informar(SERVICE_RUNNING);
    SetEvent(conectado);
    while (WaitForSingleObject(terminado, kProgressoParadaMs) == WAIT_TIMEOUT)
        if (faseAtual() == SERVICE_STOP_PENDING)
            informar(SERVICE_STOP_PENDING);
    // Only now the service has ended: its last marks are written and its threads are gone.
    informar(SERVICE_STOPPED);
}

// The service's log file, appended to; a file past 10 MB is kept as one older copy and started again.
std::FILE* abrirRegistro(const QString& arquivo) {
    if (QFileInfo(arquivo).size() > 10 * 1024 * 1024) {
        QFile::remove(arquivo + QStringLiteral(".1"));
        QFile::rename(arquivo, arquivo + QStringLiteral(".1"));
    }
    std::FILE* f = _wfopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(arquivo).utf16()), L"a");
    // Without it the service still runs: its deliveries and failures are in the log table either way.
    return f ? f : stderr;
}

} // namespace

QString nome() {
    return QString::fromWCharArray(kNome);
}

void instalar(const QString& programa, const QString& configuracao) {
    const Handle scm = gerenciador(SC_MANAGER_CREATE_SERVICE);
    const std::wstring linha =
        (citar(programa) + QStringLiteral(" --settings ") + citar(configuracao) + QStringLiteral(" service run"))
            .toStdWString();
    const Handle s(CreateServiceW(scm.h, kNome, L"Voduda Talvora", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                  SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, linha.c_str(), nullptr, nullptr, nullptr,
                                  nullptr, nullptr));
    if (!s.h)
        falhar(QStringLiteral("Não foi possível registrar o serviço %1").arg(nome()));
}

void remover() {
    const Handle s = abrirServico(DELETE);
    if (!DeleteService(s.h))
        falhar(QStringLiteral("Não foi possível remover o serviço %1").arg(nome()));
}

void iniciar() {
    const Handle s = abrirServico(SERVICE_START);
    if (!StartServiceW(s.h, 0, nullptr))
        falhar(QStringLiteral("Não foi possível iniciar o serviço %1").arg(nome()));
}

void parar(int esperaMs) {
    const Handle s = abrirServico(SERVICE_STOP | SERVICE_QUERY_STATUS);
    SERVICE_STATUS st{};
    if (!ControlService(s.h, SERVICE_CONTROL_STOP, &st))
        falhar(QStringLiteral("Não foi possível parar o serviço %1").arg(nome()));
    const QDeadlineTimer prazo(esperaMs);
    while (st.dwCurrentState != SERVICE_STOPPED) {
        if (prazo.hasExpired())
            throw Erro(QStringLiteral("O serviço %1 não terminou em %2 s").arg(nome()).arg(esperaMs / 1000));
        QThread::msleep(200);
        if (!QueryServiceStatus(s.h, &st))
            falhar(QStringLiteral("Serviço %1").arg(nome()));
    }
}

int executar(const std::function<int(std::FILE* registro)>& servico, const QString& arquivoRegistro) {
    conectado = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    terminado = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The dispatcher keeps its thread until the service stops; the service itself runs on the main thread, where
    // the application's event loop lives.
    std::unique_ptr<QThread> despachante(QThread::create([] {
        static SERVICE_TABLE_ENTRYW tabela[] = {{const_cast<LPWSTR>(kNome), &principal}, {nullptr, nullptr}};
        if (!StartServiceCtrlDispatcherW(tabela))
            estado.dwWin32ExitCode = GetLastError();
        SetEvent(conectado);
    }));
    despachante->start();
    WaitForSingleObject(conectado, INFINITE);
    if (!estadoHandle) {
        despachante->wait();
        throw Erro(QStringLiteral("service run é o que o gerenciador de serviços executa: %1")
                       .arg(mensagemSistema(estado.dwWin32ExitCode)));
    }
    std::FILE* registro = abrirRegistro(arquivoRegistro);
    // The service manager hears of the end in every case, a failure included, before the process goes.
    int r = 1;
    const auto fim = qScopeGuard([&] {
        {
            std::lock_guard l(trava);
            estado.dwWin32ExitCode = r == 0 ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
            estado.dwServiceSpecificExitCode = DWORD(r);
        }
        if (registro != stderr)
            std::fclose(registro);
        SetEvent(terminado);
        despachante->wait();
    });
    r = servico(registro);
    return r;
}

} // namespace talvora::ServicoSistema

#endif
