#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/ServicoSistema.h"

#include "comum/Erro.h"
#include "platform/MensagemSistema_win.h"
#include "platform/SinaisEncerramento.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <memory>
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

// The state shared with the service manager's threads while the service runs.
SERVICE_STATUS_HANDLE estadoHandle = nullptr;
SERVICE_STATUS estado{};
HANDLE conectado = nullptr; // the service's main function has registered its handler
HANDLE terminado = nullptr; // the service's run has returned

void informar(DWORD fase, DWORD esperaMs = 0) {
    estado.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    estado.dwCurrentState = fase;
    estado.dwControlsAccepted = fase == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    estado.dwWaitHint = esperaMs;
    ++estado.dwCheckPoint;
    SetServiceStatus(estadoHandle, &estado);
}

DWORD WINAPI aoControle(DWORD controle, DWORD, void*, void*) {
    if (controle == SERVICE_CONTROL_STOP || controle == SERVICE_CONTROL_SHUTDOWN) {
        // The stop's grace lets a send under way finish and be marked; the manager is told to wait for it.
        informar(SERVICE_STOP_PENDING, 60000);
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
    WaitForSingleObject(terminado, INFINITE);
    informar(SERVICE_STOPPED);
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

int executar(const std::function<int()>& servico) {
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
    const int r = servico();
    estado.dwWin32ExitCode = r == 0 ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
    estado.dwServiceSpecificExitCode = DWORD(r);
    SetEvent(terminado);
    despachante->wait();
    return r;
}

} // namespace talvora::ServicoSistema

#endif
