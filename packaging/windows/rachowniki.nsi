; Per-user installer of Rachowniki: no administrator rights, installs into
; %LOCALAPPDATA%\Programs\Rachowniki and registers its uninstaller under HKCU.
;
;   makensis -DVERSION=1.0.0 -DSTAGE=/path/to/staged/dir [-DOUTFILE=setup.exe] [-DICON=app.ico]
;            [-DVIVERSION=1.0.0.0 (four numbers; default VERSION.0)]
;            packaging/windows/rachowniki.nsi
;
;
; Silent install: setup.exe /S, with /DESKTOP also the desktop shortcut; uninstall.exe /S.
; STAGE holds exactly what is installed (the programs, Qt's DLLs, plugins, translations, the
; guide, the licences).
; The uninstaller removes the files of that list only, never the folder's other contents.
; The install folder is never the program's working folder: the shortcuts have no "Start in"
; and the finish page starts the program from the user's profile, so the program settles its
; data folder itself (Documents\Rachowniki, or the folder last used). The uninstaller keeps the
; data folder, names it on its last page, and removes the settings under HKCU only when
; "Usuń także ustawienia" is ticked.

; A 64-bit installer for the 64-bit program; it also runs under a 64-bit-only Wine.
Target amd64-unicode
!include MUI2.nsh
!include FileFunc.nsh
!include Sections.nsh

!ifndef VERSION
  !error "VERSION is not defined (makensis -DVERSION=...)"
!endif
!ifndef STAGE
  !error "STAGE is not defined (makensis -DSTAGE=staged directory)"
!endif
!ifndef OUTFILE
  !define OUTFILE "rachowniki-${VERSION}-setup.exe"
!endif
; The file version resource needs four numbers.
!ifndef VIVERSION
  !define VIVERSION "${VERSION}.0"
!endif
!ifndef EXE
  !define EXE "rachowniki.exe"
!endif

!define NAME "Rachowniki"
!define CONSOLE_NAME "Wiersz poleceń Rachowniki"
; The programs hold a mutex of this name while they run (src/platform/running_mark.h).
!define RUNNING_MARK "Rachowniki.Program"
!define PUBLISHER "Rachowniki developers"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Rachowniki"

; The title bar and the pages name the version too.
Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
ManifestDPIAware true
VIProductVersion "${VIVERSION}"
VIAddVersionKey /LANG=1045 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1045 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1045 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1045 "FileDescription" "Instalator programu ${NAME}"
VIAddVersionKey /LANG=1045 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1045 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, licencja MIT"

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunProgram

!insertmacro MUI_PAGE_WELCOME
; The programs' licence; Qt's and the others are listed in licenses\README.txt.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Rachowniki są udostępniane na licencji MIT. Kliknij przycisk 'Zgadzam się', aby kontynuować. Licencje bibliotek Qt (LGPL 3) i pozostałych części są w podfolderze licenses folderu programu."
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
; The data folder the program uses: the one it remembers (Qt keeps "data/folder" under
; HKCU\Software\Rachowniki\Rachowniki), else the default, Documents\Rachowniki.
Var DataFolder
; The last sentence of the last page: with the settings gone the program no longer knows the
; folder, and a new install proposes Documents\Rachowniki.
Var AfterReinstall
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Odinstalowano program ${NAME}"
!define MUI_FINISHPAGE_TEXT "Twoje zapisy nie zostały usunięte: plik stat.dat, rachowniki i kopie są nadal w folderze$\r$\n$\r$\n$DataFolder$\r$\n$\r$\n$AfterReinstall"
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "Polish"

; The uninstaller's list is made from STAGE when the installer is built, deepest folders last.
!tempfile UNINST_LIST
!system 'sh "${__FILEDIR__}/uninstall-list" "${STAGE}" "${UNINST_LIST}"' = 0

Section "!${NAME}" SecMain
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  ; Earlier versions shipped the developers' README; the guide (podrecznik\) replaces it.
  Delete "$INSTDIR\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  Call NoStartIn
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${EXE}"
  ; The console opens in the data folder (wiersz-polecen.cmd goes there); where there is none
  ; yet, in the user's profile, never among the programs.
  StrCpy $OUTDIR "$PROFILE"
  CreateShortcut "$SMPROGRAMS\${CONSOLE_NAME}.lnk" "$SYSDIR\cmd.exe" \
    '/k ""$INSTDIR\wiersz-polecen.cmd""' "$SYSDIR\cmd.exe" 0 SW_SHOWNORMAL "" \
    "Rachowniki w wierszu poleceń: rachowniki-cli w folderze danych"

  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${NAME} ${VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\${EXE}"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
  ; In kB, as "Programs and Features" shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" "$0"
SectionEnd

Section /o "Skrót na pulpicie" SecDesktop
  SetShellVarContext current
  Call NoStartIn
  CreateShortcut "$DESKTOP\${NAME}.lnk" "$INSTDIR\${EXE}"
SectionEnd

; A shortcut's "Start in" is the output folder when it is made: none at all, so the program
; settles its data folder itself and never writes among its own files.
Function NoStartIn
  StrCpy $OUTDIR ""
FunctionEnd

Function RunProgram
  SetOutPath "$PROFILE"
  Exec '"$INSTDIR\${EXE}"'
FunctionEnd

; Files of a running program cannot be replaced or removed: ask to close it first, before any
; page. Silent, the answer is Anuluj and the setup ends with its error status.
!macro WaitUntilNotRunning un
Function ${un}WaitUntilNotRunning
  again:
    ; SYNCHRONIZE: only to learn whether the mutex exists.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p .r0'
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Program Rachowniki jest uruchomiony (okno albo rachowniki-cli), więc jego plików nie można teraz zastąpić.$\r$\n$\r$\nZamknij program Rachowniki i kliknij Ponów." /SD IDCANCEL IDRETRY again
      SetErrorLevel 2
      Quit
    ${EndIf}
FunctionEnd
!macroend
!insertmacro WaitUntilNotRunning ""
!insertmacro WaitUntilNotRunning "un."

Function .onInit
  Call WaitUntilNotRunning
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DESKTOP" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecDesktop}
  ${EndIf}
FunctionEnd

LangString DESC_Main ${LANG_POLISH} "Program ${NAME} i biblioteki, których potrzebuje."
LangString DESC_Desktop ${LANG_POLISH} "Skrót do programu na pulpicie."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} $(DESC_Main)
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} $(DESC_Desktop)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function un.onInit
  Call un.WaitUntilNotRunning
  SetShellVarContext current
  ReadRegStr $DataFolder HKCU "Software\${NAME}\${NAME}\data" "folder"
  ${If} $DataFolder == ""
    StrCpy $DataFolder "$DOCUMENTS\${NAME}"
  ${EndIf}
  StrCpy $AfterReinstall "Po ponownej instalacji program znów ich użyje."
FunctionEnd

; Hidden, so the components page offers only the settings.
Section "-un.Program" SecUnProgram
  SetShellVarContext current
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$SMPROGRAMS\${CONSOLE_NAME}.lnk"
  Delete "$DESKTOP\${NAME}.lnk"
  !include "${UNINST_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINST_KEY}"
  DetailPrint "Zapisy zostały w folderze $DataFolder"
  ${If} ${FileExists} "$INSTDIR\stat.dat"
    DetailPrint "Zapisy z wcześniejszej wersji zostały w folderze $INSTDIR"
  ${EndIf}
SectionEnd

; Off unless ticked: the settings are the data folder, the import folder and the site options.
Section /o "un.Usuń także ustawienia" SecUnSettings
  DeleteRegKey HKCU "Software\${NAME}"
  ${If} $DataFolder == "$DOCUMENTS\${NAME}"
    StrCpy $AfterReinstall "Ustawienia usunięto; po ponownej instalacji program zaproponuje ten folder i znów użyje zapisów."
  ${Else}
    StrCpy $AfterReinstall "Ustawienia usunięto, więc po ponownej instalacji program zaproponuje folder $DOCUMENTS\${NAME}: wybierz wtedy przyciskiem „Wybierz inny…” (albo później „Folder danych…”) folder z zapisami podany wyżej."
  ${EndIf}
SectionEnd

LangString DESC_UnSettings ${LANG_POLISH} "Usuwa zapamiętane ustawienia programu (folder danych, ostatni folder list wyników, wybór „Wykresy i bilanse”). Zapisy w folderze danych zostają w każdym razie."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnSettings} $(DESC_UnSettings)
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

!delfile "${UNINST_LIST}"
