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
!include WordFunc.nsh
!include LogicLib.nsh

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

; The title bar and the pages name the version too. Every text a page shows is the program's
; own: the stock sentences of the language file put the name where Polish needs its genitive.
Name "${NAME} ${VERSION}"
Caption "Instalator programu ${NAME} ${VERSION}"
UninstallCaption "Odinstalowanie programu ${NAME} ${VERSION}"
BrandingText "${NAME} ${VERSION}"
; A file that cannot be written (another program holds it) is written again or the setup ends:
; an install without one of its files would not start.
AllowSkipFiles off
FileErrorText "Nie można zapisać pliku$\r$\n$\r$\n$0$\r$\n$\r$\nUżywa go inny program. Zamknij go i kliknij Ponów albo kliknij Anuluj, aby przerwać instalację; uruchom ją potem jeszcze raz." "Nie można zapisać pliku$\r$\n$\r$\n$0$\r$\n$\r$\nUżywa go inny program. Zamknij go i kliknij Ponów albo kliknij Anuluj, aby przerwać instalację; uruchom ją potem jeszcze raz."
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
!define MUI_ABORTWARNING_TEXT "Przerwać instalację programu ${NAME}? Nic jeszcze nie zostało zmienione."
!define MUI_UNABORTWARNING
!define MUI_UNABORTWARNING_TEXT "Przerwać odinstalowanie programu ${NAME}? Nic jeszcze nie zostało zmienione."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunProgram

!define MUI_WELCOMEPAGE_TITLE "Instalacja programu$\r$\n${NAME} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Rachowniki prowadzą zapis turniejów w pliku stat.dat i tworzą z niego strony ze statystykami graczy.$\r$\n$\r$\nProgram zostanie zainstalowany tylko dla Ciebie, bez uprawnień administratora. Twoje zapisy leżą w osobnym folderze danych (domyślnie Dokumenty\${NAME}); instalacja, także nowszej wersji, ich nie zmienia.$\r$\n$\r$\nKliknij Dalej, aby kontynuować."
!insertmacro MUI_PAGE_WELCOME
; The programs' licence; Qt's and the others are listed in licenses\README.txt.
!define MUI_PAGE_HEADER_TEXT "Licencja"
!define MUI_PAGE_HEADER_SUBTEXT "Warunki, na których możesz używać programu ${NAME}."
!define MUI_LICENSEPAGE_TEXT_TOP "Naciśnij klawisz Page Down, aby zobaczyć dalszą część licencji."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Rachowniki są udostępniane na licencji MIT. Kliknij przycisk 'Zgadzam się', aby kontynuować. Licencje bibliotek Qt (LGPL 3) i pozostałych części są w podfolderze licenses folderu programu."
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!define MUI_PAGE_HEADER_TEXT "Składniki"
!define MUI_PAGE_HEADER_SUBTEXT "Co oprócz programu ma zostać zainstalowane."
!define MUI_COMPONENTSPAGE_TEXT_TOP "Program, jego skrót w menu Start i „Wiersz poleceń Rachowniki” są instalowane zawsze; skrót na pulpicie zaznacz, jeśli go chcesz. Kliknij Dalej, aby kontynuować."
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST "Składniki do zainstalowania:"
!define MUI_COMPONENTSPAGE_TEXT_DESCRIPTION_TITLE "Opis"
!define MUI_COMPONENTSPAGE_TEXT_DESCRIPTION_INFO "Wskaż składnik myszą, aby zobaczyć jego opis."
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_HEADER_TEXT "Folder programu"
!define MUI_PAGE_HEADER_SUBTEXT "Gdzie zainstalować pliki programu ${NAME}."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Pliki programu zostaną zainstalowane w folderze podanym niżej; inny folder możesz wybrać przyciskiem Przeglądaj. Zapisów program nie trzyma w tym folderze, tylko w folderze danych. Kliknij Zainstaluj, aby rozpocząć instalację."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Folder programu"
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_TEXT "Instalowanie"
!define MUI_PAGE_HEADER_SUBTEXT "Pliki programu ${NAME} są kopiowane; proszę czekać."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Program zainstalowany"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Wszystkie pliki programu ${NAME} są na miejscu."
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Instalacja przerwana"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "Program nie został zainstalowany w całości; uruchom instalator jeszcze raz."
!insertmacro MUI_PAGE_INSTFILES
; The page's macro forgets to let its abort header go (it unsets other names instead).
!undef MUI_INSTFILESPAGE_ABORTHEADER_TEXT
!undef MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT
!define MUI_FINISHPAGE_TITLE "Program ${NAME} jest zainstalowany"
!define MUI_FINISHPAGE_TEXT "Program uruchomisz z menu Start (${NAME}), a rachowniki-cli z „${CONSOLE_NAME}” w tym samym menu.$\r$\n$\r$\nKliknij Zakończ, aby zamknąć instalator."
!define MUI_FINISHPAGE_RUN_TEXT "&Uruchom program ${NAME}"
!define MUI_FINISHPAGE_TEXT_REBOOT "Aby dokończyć instalację programu ${NAME}, trzeba ponownie uruchomić komputer. Zrobić to teraz?"
!define MUI_FINISHPAGE_BUTTON "&Zakończ"
!insertmacro MUI_PAGE_FINISH
; The data folder the program uses: the one it remembers (Qt keeps "data/folder" under
; HKCU\Software\Rachowniki\Rachowniki), else the default, Documents\Rachowniki.
Var DataFolder
; The other folders the settings name (a club page chosen there), where records still are: one
; paragraph of the last page, empty when there are none.
Var OtherFolders
; The last sentence of the last page: with the settings gone the program no longer knows the
; folder, and a new install proposes Documents\Rachowniki.
Var AfterReinstall
!define MUI_PAGE_HEADER_TEXT "Odinstalowanie programu ${NAME}"
!define MUI_PAGE_HEADER_SUBTEXT "Usunięcie programu z tego komputera; Twoje zapisy zostają."
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Pliki programu ${NAME} zostaną usunięte z folderu podanego niżej, razem z jego skrótami. Plik stat.dat, rachowniki i kopie w folderze danych zostają. Kliknij Dalej, aby kontynuować."
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "Folder programu:"
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_HEADER_TEXT "Ustawienia"
!define MUI_PAGE_HEADER_SUBTEXT "Czy program ma zapomnieć także swoje ustawienia."
!define MUI_COMPONENTSPAGE_TEXT_TOP "Ustawienia zostają, chyba że zaznaczysz „Usuń także ustawienia”; zapisy zostają w każdym razie. Kliknij Odinstaluj, aby usunąć program."
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST "Do usunięcia:"
!define MUI_COMPONENTSPAGE_TEXT_DESCRIPTION_TITLE "Opis"
!define MUI_COMPONENTSPAGE_TEXT_DESCRIPTION_INFO "Wskaż pole myszą, aby zobaczyć, co usuwa."
!insertmacro MUI_UNPAGE_COMPONENTS
!define MUI_PAGE_HEADER_TEXT "Odinstalowywanie"
!define MUI_PAGE_HEADER_SUBTEXT "Pliki programu ${NAME} są usuwane; proszę czekać."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Program odinstalowany"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Pliki programu ${NAME} zostały usunięte; zapisy zostały."
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Odinstalowanie przerwane"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "Nie wszystkie pliki programu zostały usunięte; uruchom deinstalator jeszcze raz."
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Odinstalowano program ${NAME}"
!define MUI_FINISHPAGE_TEXT_REBOOT "Aby dokończyć odinstalowanie programu ${NAME}, trzeba ponownie uruchomić komputer. Zrobić to teraz?"
!define MUI_FINISHPAGE_TEXT "Twoje zapisy (plik stat.dat, rachowniki i kopie) zostały w folderze$\r$\n$\r$\n$DataFolder$\r$\n$\r$\n$OtherFolders$AfterReinstall"
!define MUI_FINISHPAGE_BUTTON "&Zakończ"
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "Polish"
; The few stock texts no page setting reaches: the folder dialog's line and the damaged setup.
LangString ^DirBrowseText ${LANG_POLISH} "Wybierz folder, w którym zainstalować program ${NAME}:"
LangString ^ErrorDecompressing ${LANG_POLISH} "Instalator jest uszkodzony (może nie został pobrany w całości): pobierz go jeszcze raz."
LangString ^InvalidOpcode ${LANG_POLISH} "Instalator jest uszkodzony (może nie został pobrany w całości): pobierz go jeszcze raz."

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

; $R9, a path as the settings keep it (the folder dialog's "/" among them), as Windows writes it.
Function un.WindowsPath
  ${WordReplace} $R9 "/" "\" "+" $R9
FunctionEnd

; $R9, the name of a value under the settings' club key, becomes the start directory it stands
; for: the name is the hex of the path's UTF-8 bytes.
Function un.FolderOfClubKey
  StrLen $0 $R9
  IntOp $1 $0 / 2
  IntOp $1 $1 + 1
  System::Alloc $1
  Pop $2
  StrCpy $3 0
  StrCpy $4 $2
  ${DoWhile} $3 < $0
    StrCpy $5 $R9 2 $3
    IntOp $5 0x$5 + 0
    System::Call "*$4(&i1 r5)"
    IntPtrOp $4 $4 + 1
    IntOp $3 $3 + 2
  ${Loop}
  System::Call "*$4(&i1 0)"
  System::Call "kernel32::MultiByteToWideChar(i 65001, i 0, p r2, i -1, w .R9, i ${NSIS_MAX_STRLEN})"
  System::Free $2
  Call un.WindowsPath
FunctionEnd

; Every other folder the settings remember (the club page was chosen there) that still holds a
; stat.dat, for the last page.
Function un.ReadOtherFolders
  StrCpy $OtherFolders ""
  StrCpy $6 0
  ${Do}
    ClearErrors
    EnumRegValue $R9 HKCU "Software\${NAME}\${NAME}\club" $6
    ${If} ${Errors}
    ${OrIf} $R9 == ""
      ${ExitDo}
    ${EndIf}
    IntOp $6 $6 + 1
    Call un.FolderOfClubKey
    ${If} $R9 != $DataFolder
    ${AndIf} ${FileExists} "$R9\stat.dat"
      StrCpy $OtherFolders "$OtherFolders$R9$\r$\n"
    ${EndIf}
  ${Loop}
  ${If} $OtherFolders != ""
    StrCpy $OtherFolders "Zapisy są też w folderach, których program używał wcześniej:$\r$\n$OtherFolders$\r$\n"
  ${EndIf}
FunctionEnd

Function un.onInit
  Call un.WaitUntilNotRunning
  SetShellVarContext current
  ReadRegStr $R9 HKCU "Software\${NAME}\${NAME}\data" "folder"
  ${If} $R9 == ""
    StrCpy $R9 "$DOCUMENTS\${NAME}"
  ${EndIf}
  Call un.WindowsPath
  StrCpy $DataFolder $R9
  Call un.ReadOtherFolders
  StrCpy $AfterReinstall "Ustawienia zostały, więc po ponownej instalacji program znów użyje tego folderu."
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

; Off unless ticked: the settings are the data folder, the import folder and the choices of
; "Wykresy i bilanse" and "Strona klubu". Without them a new install proposes Documents\Rachowniki
; and knows no other folder, so the last page says how to point it at the records again.
Section /o "un.Usuń także ustawienia" SecUnSettings
  DeleteRegKey HKCU "Software\${NAME}"
  StrCpy $0 "z innego folderu podanego wyżej"
  ${If} $DataFolder == "$DOCUMENTS\${NAME}"
    StrCpy $AfterReinstall "Ustawienia usunięto; po ponownej instalacji program zaproponuje ten folder i znów użyje zapisów."
  ${Else}
    ${If} $OtherFolders == ""
      StrCpy $0 "z folderu podanego wyżej"
    ${Else}
      StrCpy $0 "z któregoś z folderów podanych wyżej"
    ${EndIf}
    StrCpy $AfterReinstall "Ustawienia usunięto, więc po ponownej instalacji program zaproponuje folder $DOCUMENTS\${NAME}."
  ${EndIf}
  ${If} $DataFolder != "$DOCUMENTS\${NAME}"
  ${OrIf} $OtherFolders != ""
    StrCpy $AfterReinstall "$AfterReinstall Aby pracować na zapisach $0, wskaż go wtedy przyciskiem Folder danych…"
  ${EndIf}
SectionEnd

LangString DESC_UnSettings ${LANG_POLISH} "Usuwa zapamiętane ustawienia programu: folder danych, ostatni folder list wyników, wybory „Wykresy i bilanse” i „Strona klubu”. Zapisy w folderach danych zostają w każdym razie."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnSettings} $(DESC_UnSettings)
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

!delfile "${UNINST_LIST}"
