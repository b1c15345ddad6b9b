#pragma once
// A mark that the programs are running, for the setup program and the uninstaller, which cannot
// replace a program's files while it runs and ask first to close it. Held from the call to the
// process's end; one implementation per system.

namespace rach {

// The name the installer looks for (packaging/windows/rachowniki.nsi names it too).
inline constexpr const wchar_t* kRunningMarkName = L"Rachowniki.Program";

// Marks this process as one of the running programs; where no installer asks, it marks nothing.
void MarkProgramRunning();

}  // namespace rach
