; The Windows installer; packaging/windows/Pacote.cmake gathers RAIZ and passes VERSAO and SAIDA.
; Silent use: setup.exe /S [/SERVICE] [/D=folder] registers the Windows service too when /SERVICE is given.
; A 64-bit installer for the 64-bit programs (and for Wine without its 32-bit part).
Target amd64-unicode
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

Name "Voduda Talvora ${VERSAO}"
OutFile "${SAIDA}"
InstallDir "$PROGRAMFILES64\Voduda Talvora"
InstallDirRegKey HKLM "Software\Voduda Talvora" "Pasta"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\VodudaTalvora"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Section "Voduda Talvora" SecProgramas
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${RAIZ}\*.*"
  CreateDirectory "$SMPROGRAMS\Voduda Talvora"
  CreateShortcut "$SMPROGRAMS\Voduda Talvora\Voduda Talvora.lnk" "$INSTDIR\voduda_talvora.exe"
  CreateShortcut "$SMPROGRAMS\Voduda Talvora\Desinstalar.lnk" "$INSTDIR\desinstalar.exe"
  WriteUninstaller "$INSTDIR\desinstalar.exe"
  ; The embedded database's default folder, shared by the service (LocalSystem) and the shop's users, who may
  ; change it: Program Files is not theirs to write.
  CreateDirectory "$APPDATA\VodudaTalvora\Banco"
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$APPDATA\VodudaTalvora" /grant *S-1-5-32-545:(OI)(CI)M /T'
  Pop $0
  StrCmp $0 0 +2
    MessageBox MB_ICONEXCLAMATION "Não foi possível dar aos usuários acesso a $APPDATA\VodudaTalvora (código $0)." /SD IDOK
  WriteRegStr HKLM "Software\Voduda Talvora" "Pasta" "$INSTDIR"
  WriteRegStr HKLM "${DESINSTALAR}" "DisplayName" "Voduda Talvora"
  WriteRegStr HKLM "${DESINSTALAR}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKLM "${DESINSTALAR}" "Publisher" "Voduda Talvora"
  WriteRegStr HKLM "${DESINSTALAR}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${DESINSTALAR}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKLM "${DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKLM "${DESINSTALAR}" "NoModify" 1
  WriteRegDWORD HKLM "${DESINSTALAR}" "NoRepair" 1
SectionEnd

; The service reads the default settings file (C:\Quarnel\talvora.ini) unless registered again with --settings; an
; empty one (every setting at its default) is made when there is none.
Section /o "Serviço do Windows (voduda_talvorad)" SecServico
  ${IfNot} ${FileExists} "C:\Quarnel\talvora.ini"
    CreateDirectory "C:\Quarnel"
    FileOpen $1 "C:\Quarnel\talvora.ini" w
    FileWrite $1 "; Voduda Talvora (README: Configuration)$\r$\n"
    FileClose $1
  ${EndIf}
  ExecWait '"$INSTDIR\voduda_talvorad.exe" service install' $0
  StrCmp $0 0 +2
    MessageBox MB_ICONEXCLAMATION "Não foi possível registrar o serviço (código $0)." /SD IDOK
SectionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Voduda Talvora requer o Windows de 64 bits." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/SERVICE" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecServico} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; The settings and the data (C:\Quarnel, C:\ProgramData\VodudaTalvora) stay: they are the shop's, not the program's.
Section "Uninstall"
  SetShellVarContext all
  ; Stopped and removed when it was registered; otherwise both say so and nothing changes.
  ExecWait '"$INSTDIR\voduda_talvorad.exe" service stop'
  ExecWait '"$INSTDIR\voduda_talvorad.exe" service remove'
  DeleteRegValue HKLM "Software\Microsoft\Windows\CurrentVersion\Run" "VodudaTalvora"
  Delete "$SMPROGRAMS\Voduda Talvora\Voduda Talvora.lnk"
  Delete "$SMPROGRAMS\Voduda Talvora\Desinstalar.lnk"
  RMDir "$SMPROGRAMS\Voduda Talvora"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\sqldrivers"
  RMDir /r "$INSTDIR\imageformats"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\tls"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${DESINSTALAR}"
  DeleteRegKey HKLM "Software\Voduda Talvora"
SectionEnd
