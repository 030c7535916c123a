#!/bin/sh
# experimentar-instalador.sh SETUP WINE...: installs SETUP silently with the service under Wine (WINE...: the
# command that runs a Windows program, scripts/wine.sh PREFIX with TALVORA_WINE_SO_INSTALADOS=1, so the installed
# programs find no DLL outside their own folder); runs the installed service program's --help and install (the
# embedded database made in C:\ProgramData\VodudaTalvora\Banco);
# uninstalls it and checks that the programs, the menu entry and the service registration are gone.
set -e
setup="$1"
shift
export TALVORA_WINE_SO_INSTALADOS=1
unix() { "$@" winepath -u "$caminho" | tr -d '\r'; }
falha() { echo "Instalador: $*" >&2; exit 1; }

# A folder without blanks: NSIS takes /D= and the uninstaller's _?= only unquoted, and Wine quotes an argument with
# blanks. _?= makes the uninstaller run in place and be waited for.
destino='C:\VodudaTalvora'
caminho='C:\ProgramData\VodudaTalvora'; dados="$(unix "$@")"
caminho="$destino"; pasta="$(unix "$@")"
# The data of an earlier trial would be used in place of the new folder: an installation is kept where it is.
rm -rf "$dados" "$pasta"
"$@" "$setup" /S /SERVICE "/D=$destino"
caminho='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Voduda Talvora\Voduda Talvora.lnk'; menu="$(unix "$@")"
[ -f "$pasta/voduda_talvora.exe" ] && [ -f "$pasta/platforms/qwindows.dll" ] || falha "programas não instalados em $pasta"
[ -f "$menu" ] || falha "sem a entrada do menu Iniciar $menu"

ajuda="$("$@" "$pasta/voduda_talvorad.exe" --help 2>&1)" || falha "--help falhou: $ajuda"
echo "$ajuda" | grep -q "service install" || falha "--help sem os comandos: $ajuda"
instalacao="$("$@" "$pasta/voduda_talvorad.exe" install 2>&1)" || falha "install falhou: $instalacao"
echo "$instalacao"
# The embedded database's default folder is the machine's shared data, not the programs' folder.
[ -f "$dados/Banco/QN_Principal.db" ] || falha "install não criou o banco em $dados/Banco"
registro="$("$@" reg query 'HKLM\System\CurrentControlSet\Services\VodudaTalvora' /v ImagePath 2>&1)" || true
echo "$registro" | grep -q "service run" || falha "serviço não registrado: $registro"

"$@" "$pasta/desinstalar.exe" /S "_?=$destino"
[ ! -f "$pasta/voduda_talvorad.exe" ] && [ ! -f "$pasta/Qt6Core.dll" ] || falha "programas ficaram em $pasta"
[ ! -f "$menu" ] || falha "a entrada do menu Iniciar ficou"
if "$@" reg query 'HKLM\System\CurrentControlSet\Services\VodudaTalvora' >/dev/null 2>&1; then
    falha "o serviço ficou registrado"
fi
echo "Instalador: instalado, executado e desinstalado"
