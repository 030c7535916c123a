#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/JanelaEncerramento_win.h"

#include "platform/SinaisEncerramento.h"

// The window functions, which the build leaves out elsewhere (their macros rename methods of ours): this source is
// compiled alone for that.
#undef NOUSER
#include <windows.h>
#include <winuser.h>

namespace talvora {
namespace {

const wchar_t* const kClasse = L"VodudaTalvoraEncerramento";

LRESULT CALLBACK aoMensagem(HWND janela, UINT mensagem, WPARAM w, LPARAM l) {
    if (mensagem == WM_CLOSE) {
        SinaisEncerramento::solicitarEncerramento(int(WM_CLOSE));
        return 0; // the window stays until the service's handler is gone
    }
    return DefWindowProcW(janela, mensagem, w, l);
}

} // namespace

JanelaEncerramento::JanelaEncerramento() {
    HANDLE pronta = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, pronta] {
        WNDCLASSW classe{};
        classe.lpfnWndProc = &aoMensagem;
        classe.hInstance = GetModuleHandleW(nullptr);
        classe.lpszClassName = kClasse;
        RegisterClassW(&classe); // refused harmlessly when an earlier window registered it
        HWND janela = CreateWindowExW(0, kClasse, L"Voduda Talvora", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                      classe.hInstance, nullptr);
        if (!janela)
            qWarning("Sem janela para o pedido de encerramento (WM_CLOSE, taskkill): erro %lu", GetLastError());
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists before WM_QUIT may be posted
        threadId_ = GetCurrentThreadId();
        SetEvent(pronta);
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
        if (janela)
            DestroyWindow(janela);
    });
    WaitForSingleObject(pronta, INFINITE);
    CloseHandle(pronta);
}

JanelaEncerramento::~JanelaEncerramento() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
}

} // namespace talvora

#endif
