# The Windows build's tests, run under Wine with the test runner as the emulator (scripts/test-windows.sh).

# The test programs are listed at test time: listing them while building would need Wine in the build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# Tests that cannot run on Windows, each with the reason. They are left out of their program's run and reported
# by ctest as skipped, with the reason in their output. A reason holds no semicolon (CMake's list separator).
set(TALVORA_TESTES_FORA_DO_WINDOWS
    "test_platform:SinaisEncerramento.ConsoleEventsRequestTheEnd"
    "Wine's console refuses GenerateConsoleCtrlEvent (error 12), so ServicoConsole.CtrlCEndsTheServiceCleanly sends the Ctrl+C through Wine instead"
    "test_connection:ListaRedesTest.AliasValueGivesServerAndPort"
    "aliases come from the settings file's [ConnectTo] group there, on Windows from the registry (AliasSql.ReadsTheClientsConnectToKeyWithoutCaseInTheName)"
    "test_connection:EscolhaRedeTest.ConnectsThroughTheAliasWithTheUnscrambledPasswordAndWritesTheLastConnection"
    "its alias is written in the settings file's [ConnectTo] group, which Windows does not read (the registry does)"
    "test_comum:IniArquivo.WrittenFilesAreReadableByTheOwnerAlone"
    "file modes are POSIX permissions, a Windows file takes its folder's access list")

# The --gtest_filter of a test program built for Windows, and a skipped test for each test it leaves out.
function(talvora_filtro_windows programa saida)
  set(fora)
  set(lista ${TALVORA_TESTES_FORA_DO_WINDOWS})
  list(LENGTH lista n)
  if(n GREATER 0)
    math(EXPR ultimo "${n} - 1")
    foreach(i RANGE 0 ${ultimo} 2)
      math(EXPR j "${i} + 1")
      list(GET lista ${i} teste)
      list(GET lista ${j} motivo)
      if(teste MATCHES "^${programa}:(.*)$")
        list(APPEND fora ${CMAKE_MATCH_1})
        add_test(NAME ${CMAKE_MATCH_1} COMMAND ${CMAKE_COMMAND} -E echo "Fora do Windows: ${motivo}")
        set_tests_properties(${CMAKE_MATCH_1} PROPERTIES SKIP_REGULAR_EXPRESSION "Fora do Windows")
      endif()
    endforeach()
  endif()
  if(fora)
    list(JOIN fora ":" fora)
    set(${saida} "-${fora}" PARENT_SCOPE)
  else()
    set(${saida} "" PARENT_SCOPE)
  endif()
endfunction()

# The programs whose tests hold on Windows: the platform layers, the connection (aliases, the last connection's
# protected password) and the common helpers. The others test the same core code the Linux suite runs.
foreach(dir platform connection comum)
  add_subdirectory(${dir})
endforeach()

# Ctrl+C on the service's console ends it as SIGTERM does on Linux.
add_test(NAME ServicoConsole.CtrlCEndsTheServiceCleanly
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/platform/ctrl_c_servico.sh $<TARGET_FILE:voduda_talvorad>
                 ${CMAKE_CROSSCOMPILING_EMULATOR})

# Accented messages show right on the service program's console.
add_test(NAME ServicoConsole.AccentedTextShowsRight
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/platform/texto_console.sh $<TARGET_FILE:voduda_talvorad>
                 ${CMAKE_CROSSCOMPILING_EMULATOR})

# A stop from Wine's service manager ends the registered service as SIGTERM does on Linux. Serial: it restarts the
# Wine session of its own prefix.
add_test(NAME ServicoWindows.StopFromTheServiceManagerEndsTheServiceCleanly
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/platform/gerenciador_servico.sh ${CMAKE_BINARY_DIR}/wine-servico
                 $<TARGET_FILE:voduda_talvorad> ${CMAKE_CROSSCOMPILING_EMULATOR})
