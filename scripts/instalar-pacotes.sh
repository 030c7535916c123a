# Sourced by the scripts that install what they need from Debian (run as root or through sudo).
# instalar_pacotes PACOTE...: installs those of the packages that are missing, with no recommends; nothing already
# installed is upgraded, and the package lists are refreshed only when something must be installed.
instalar_pacotes() {
    faltam=""
    for pacote in "$@"; do
        dpkg-query -W -f='${Status}' "$pacote" 2>/dev/null | grep -q ' installed$' || faltam="$faltam $pacote"
    done
    if [ -z "$faltam" ]; then
        echo "Dependências: todas já instaladas."
        return 0
    fi
    echo "Dependências a instalar:$faltam"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update
    # shellcheck disable=SC2086 # one word per package
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends --no-upgrade $faltam
}
