@echo off
rem The Start menu's "Wiersz polecen Rachowniki" runs this in a console (cmd /k): the programs'
rem folder on PATH, the console in the data folder the window uses (as rachowniki-cli where
rem names it), else in the folder the shortcut starts in. ASCII only: cmd reads this file in
rem the console's code page; the folder's name comes in UTF-8, which chcp 65001 reads.
set "PATH=%~dp0;%PATH%"
chcp 65001 >nul
for /f "usebackq delims=" %%d in (`rachowniki-cli where`) do cd /d "%%d" 2>nul
echo Polecenia programu Rachowniki: rachowniki-cli --help
