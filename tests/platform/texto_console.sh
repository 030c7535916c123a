#!/bin/sh
# texto_console.sh SERVICE EMULATOR...: the service program's accented messages show right on a Windows console.
# Wine gives a program run on a terminal a console of its own, which turns the program's text into the terminal's
# UTF-8; `script` provides the terminal. Garbled text read "configuraÃ§Ã£o" there.
set -e
servico="$1"
shift
saida="$(LANG=C.UTF-8 script -qec "$* $servico --settings 'Z:\\nao\\existe.ini' service install" /dev/null |
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g')" || true
echo "$saida"
echo "$saida" | grep -q "configuração" && echo "$saida" | grep -q "não encontrado" ||
    { echo "o texto acentuado não chegou certo ao console"; exit 1; }
