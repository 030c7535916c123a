# The Windows build's tests, run under Wine with the test runner as the emulator (scripts/test-windows.sh).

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
    "file modes are POSIX permissions, a Windows file takes its folder's access list"
    "test_db:ConexaoPerdida.AMovedFolderIsReopenedWhenItIsBackAfterTheWait"
    "SQLite's Windows file layer cannot tell a moved file: Windows refuses to move a folder whose files are open (Wine on Linux files lets it)"
    "test_db:ConexaoPerdida.AVanishedFileIsNeverCreatedAgain"
    "SQLite's Windows file layer cannot tell a removed file: Windows refuses to remove a file held open (Wine on Linux files lets it)"
    "test_reports:Bandas.EachBandKindComesInItsPlaceWithGroupAndReportTotals"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:Bandas.FormatsShowNumbersMoneyDatesAndTimesInBrazilianPortuguese"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:Bandas.LongTextWrapsAtWordsTheBandGrowsAndNothingIsCutMidLetter"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:Bandas.PageNumbersCountEveryPageAndGroupsContinueOnTheNext"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:Bandas.ItemLinesComeFromASecondQueryBoundToTheirRowsFields"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:Bandas.AReceiptRollIs80mmWideAndAsLongAsItsContentAndPagesMayTurn"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:Bandas.AGroupHeaderRepeatsOnEachPageItsGroupContinuesOnUnlessItsTemplatePredatesTheSetting"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:Bandas.APageTurnedByItemLinesShowsTheSaleItBelongsToInItsHeader"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:Bandas.ItemsUnderAGrowingTextMoveDownByItsGrowthAndItemsBesideItStay"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:ConsultaSomenteLeitura.ALegitimateSelectReadsThroughJoinsParametersAndOurFunctions"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:Renderizacao.ThePdfShowsHeaderRowsOfTheParameterAndPageFooters"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:Renderizacao.RowsContinueOnNewPagesEachWithItsHeaderAndFooter"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:Renderizacao.ImagesOfRowsAndFilesAreDrawnAndARowWithoutOneLeavesAGap"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:Renderizacao.TheRepositoryItemIsRenderedUnderItsNameAndUnknownIdsAreRefused"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_reports:VersoesModelo.AVersionOneTemplateStillOpensRendersAsItDidAndIsSavedInTheNewVersion"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start and compares pages rasterised by its pdftoppm"
    "test_reports:Desenho.BoxesShadingColoursAndLinesAreDrawnWhereTheTemplatePutsThem"
    "it compares pages rasterised by poppler's pdftoppm, a Linux program that the Windows build cannot start"
    "test_reports:Desenho.ImagesComeFromTheTemplateItselfOrFromAFieldOfBytesOrBase64"
    "it compares pages rasterised by poppler's pdftoppm, a Linux program that the Windows build cannot start"
    "test_reports:Desenho.AQrCodeFromAFieldOrATextIsDrawnWithItsQuietZone"
    "the Windows toolchain has no libqrencode, so a QR item fails there, and its pages are rasterised by poppler's pdftoppm, a Linux program"
    "test_reports:Desenho.AReceiptRollKeepsItsLayout"
    "the Windows toolchain has no libqrencode, so a QR item fails there, and its pages are rasterised by poppler's pdftoppm, a Linux program"
    "test_app:DaemonSandbox.DeliversQueuedRowsToTheSandboxGateway"
    "under Wine the test's QProcess at times never reads a line the sandbox gateway wrote: in two of seven runs the service logged the send (Enviado ... id 3EB0...) 15 s after its start and the sandbox's line for it did not reach the test in the 30 s wait"
    "test_app:Ritmos/DaemonWebhookSandbox.ACommandArrivesIsAnsweredAndItsDeliveryAndReadingAreRecorded/IntervalosPadrao"
    "under Wine the sandbox gateway's answer line did not reach the test in the 90 s wait in one of six runs (it takes 26 to 29 s when it comes), as DaemonSandbox.DeliversQueuedRowsToTheSandboxGateway loses its line"
    "test_app:DaemonTest.StopWhenRunningFailsWithTheReasonWhenTheRunningStateIsNotReached"
    "under Wine the test's QProcess at times loses the service's last line, written just before it exits: in two of four runs the exit code (1) and the 10 s came right and the Erro line was missing"
    "test_app:DaemonRelatorio.TheDemonstrationsServiceOrderSheetAndGroupedPriceListRender"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_app:EntregaRelatorio.SchedulerAndQn1RowsGoOutAsTheRenderedPdfWithTheMessageAsCaption"
    "it reads the PDF's text with poppler's pdftotext, a Linux program that the Windows build cannot start"
    "test_app:DaemonAdministracao.InstallKeepsTheDataToItsOwnerAndTheServiceWarnsOfAReadableKey"
    "it checks POSIX file modes (0700, 0600) and the warning about a key file others can read"
    "test_app:DaemonAdministracao.WithoutSettingsTheChosenFileIsNamedAndRead"
    "the user's settings file is found through XDG_CONFIG_HOME there, on Windows it is C:\\Quarnel\\talvora.ini"
    "test_app:DaemonRelatorio.SchedulerOneDeliversTheRenderedReceiptToTheSandbox"
    "it loads the example ERP tables with the sqlite3 shell, a Linux program that the Windows build cannot start (its receipt's query then fails: no such table M7_Real.Movimento_Pagamentos_Exemplo)"
    "test_app:DaemonRelatorio.ReportCommandsImportListExportAndRender"
    "it loads the example ERP tables with the sqlite3 shell and reads the PDF with pdftotext, Linux programs that the Windows build cannot start")

# Test sources that do not build for Windows, each with the reason: left out of their program, and reported by
# ctest as one skipped test named after the source, with the reason in its output.
set(TALVORA_FONTES_FORA_DO_WINDOWS
    "db/AberturaEmbutidaTest.cpp"
    "it fills a tmpfs mount to show a full disk and takes a folder's POSIX write permission away"
    "app/DaemonEntregaTest.cpp"
    "it ends the service with kill() and SIGHUP or SIGTERM, which Windows lacks: there a stop comes from the console (ServicoConsole.CtrlCEndsTheServiceCleanly), the service manager (ServicoWindows.AStopFromTheServiceManagerLetsASendUnderWayFinishAndBeMarked) or WM_CLOSE (SinaisEncerramento.TaskkillWithoutForceRequestsTheEnd and the daemon tests that stop with QProcess::terminate())")

# Leaves the sources listed above out of `fontes` (the folder `pasta` of tests/), with a skipped test for each.
function(talvora_fontes_windows pasta fontes)
  set(lista ${TALVORA_FONTES_FORA_DO_WINDOWS})
  set(restantes ${${fontes}})
  list(LENGTH lista n)
  math(EXPR ultimo "${n} - 1")
  foreach(i RANGE 0 ${ultimo} 2)
    math(EXPR j "${i} + 1")
    list(GET lista ${i} fonte)
    list(GET lista ${j} motivo)
    if(fonte MATCHES "^${pasta}/")
      list(REMOVE_ITEM restantes ${CMAKE_SOURCE_DIR}/tests/${fonte})
      add_test(NAME ${fonte} COMMAND ${CMAKE_COMMAND} -E echo "Fora do Windows: ${motivo}")
      set_tests_properties(${fonte} PROPERTIES SKIP_REGULAR_EXPRESSION "Fora do Windows")
    endif()
  endforeach()
  set(${fontes} ${restantes} PARENT_SCOPE)
endfunction()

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

# Each test program runs once, with the tests it cannot run on Windows left out: under Wine each process start costs
# seconds, and a run per test took several times as long.
function(talvora_programa_windows programa filtro)
  set(argumentos)
  if(filtro)
    set(argumentos --gtest_filter=${filtro})
  endif()
  add_test(NAME ${programa} COMMAND ${programa} ${argumentos})
  set_tests_properties(${programa} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
endfunction()

# The test programs built for Windows: the platform layers, the connection, the common helpers, the HTTP client,
# the embedded database, the queue, the interpreter, the reports and the service. The others (the desktop windows,
# the gateways, the webhook, the schedulers, ...) test core code the Linux suite runs, through no platform layer.
foreach(dir platform connection comum db queue interpreter http reports app)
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

# A stop from Wine's service manager while a send is under way ends the registered service as SIGTERM does on Linux:
# the send finishes and is marked. It restarts the Wine session of its own prefix.
add_test(NAME ServicoWindows.AStopFromTheServiceManagerLetsASendUnderWayFinishAndBeMarked
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/platform/gerenciador_servico.sh ${CMAKE_BINARY_DIR}/wine-servico
                 $<TARGET_FILE:voduda_talvorad> ${CMAKE_CROSSCOMPILING_EMULATOR})
