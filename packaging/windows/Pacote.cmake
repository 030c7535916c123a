# Gathers the installer's files into RAIZ and runs makensis. Qt's plugins are loaded at run time, so the prefix's
# plugins (only those the programs use were built) go in whole; every DLL that a program or a plugin imports is
# then taken from the prefix, following the DLLs' own imports, or must be one of Windows' own. An import that is
# neither stops the build, so the installer never lacks a library.
cmake_minimum_required(VERSION 3.22)

# What every Windows has (the system folder); anything else must travel with the programs.
set(sistema advapi32 bcrypt comdlg32 crypt32 d3d11 d3d9 dwmapi dwrite dxgi gdi32 imm32 iphlpapi kernel32 msvcrt
            netapi32 normaliz ncrypt ole32 oleaut32 odbc32 secur32 setupapi shell32 shcore shlwapi user32 userenv
            uxtheme version winmm winspool.drv wldap32 ws2_32 wtsapi32 authz mpr dnsapi winhttp)

file(REMOVE_RECURSE ${RAIZ})
file(MAKE_DIRECTORY ${RAIZ})
file(COPY ${DAEMON} ${DESKTOP} DESTINATION ${RAIZ})
# The line tables serve the build's own backtraces; the installed programs do without them (a third of the size).
file(GLOB programas ${RAIZ}/*.exe)
execute_process(COMMAND ${STRIP} --strip-debug ${programas} COMMAND_ERROR_IS_FATAL ANY)
file(COPY ${PREFIXO}/plugins/ DESTINATION ${RAIZ} FILES_MATCHING PATTERN "*.dll")

file(GLOB_RECURSE pendentes ${RAIZ}/*.exe ${RAIZ}/*.dll)
set(vistos)
set(faltam)
while(pendentes)
  list(POP_FRONT pendentes arquivo)
  execute_process(COMMAND ${OBJDUMP} -p ${arquivo} OUTPUT_VARIABLE cabecalho RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "objdump -p ${arquivo} falhou")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" importados "${cabecalho}")
  foreach(linha ${importados})
    string(REGEX REPLACE "DLL Name: " "" dll "${linha}")
    string(TOLOWER "${dll}" chave)
    if(chave IN_LIST vistos)
      continue()
    endif()
    list(APPEND vistos ${chave})
    string(REGEX REPLACE "\\.dll$" "" base "${chave}")
    if(base IN_LIST sistema OR chave IN_LIST sistema OR chave MATCHES "^api-ms-win-")
      continue()
    endif()
    if(EXISTS ${PREFIXO}/bin/${dll})
      file(COPY ${PREFIXO}/bin/${dll} DESTINATION ${RAIZ})
      list(APPEND pendentes ${RAIZ}/${dll})
    else()
      list(APPEND faltam "${dll} (de ${arquivo})")
    endif()
  endforeach()
endwhile()
if(faltam)
  list(JOIN faltam "\n  " faltam)
  message(FATAL_ERROR "DLLs importadas que não estão no pacote nem no Windows:\n  ${faltam}")
endif()

file(GLOB_RECURSE empacotados RELATIVE ${RAIZ} ${RAIZ}/*)
list(LENGTH empacotados n)
message(STATUS "Instalador: ${n} arquivos de ${RAIZ}")
execute_process(COMMAND ${MAKENSIS} -V2 -DVERSAO=${VERSAO} -DRAIZ=${RAIZ} -DSAIDA=${SAIDA} ${NSI}
                RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "makensis falhou")
endif()
