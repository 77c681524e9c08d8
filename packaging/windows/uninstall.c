/* uninstall.exe: the program folder's uninstaller as Windows and deployment
 * tools start it. Runs uninstall-core.exe beside it (the uninstaller proper,
 * packaging/windows/uninstall.nsi) with the same arguments, waits for it and
 * returns its exit code, so that whoever started it sees the end of the
 * uninstall. When the core has removed the installation, removes what can't
 * go while it runs: the core, this program and the folder.
 *
 * Windows lets no running program's file be deleted, but lets it be moved:
 * this program moves itself into the temporary folder, from where it goes at
 * the next restart. When it can't (the temporary folder on another drive),
 * it stays until the next restart and the exit code says so (3010). */
#include <windows.h>

enum { exit_not_started = 5, exit_restart = 3010 };

/* The command line less the program's name. */
static const wchar_t *arguments(const wchar_t *line)
{
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    return line;
}

/* Deletes a file whose program has just ended (its image may take a moment
 * to be let go), else marks it for deletion at the next restart. Returns
 * whether it is gone now. */
static BOOL delete_now_or_at_restart(const wchar_t *path)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND) return TRUE;
        Sleep(100);
    }
    MoveFileExW(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
    return FALSE;
}

/* Moves this program out of its folder. Returns whether it is out. */
static BOOL move_self_away(const wchar_t *self)
{
    wchar_t temp_dir[MAX_PATH + 1], temp_file[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH + 1, temp_dir) ||
        !GetTempFileNameW(temp_dir, L"snt", 0, temp_file)) {
        MoveFileExW(self, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
        return FALSE;
    }
    /* No copy: a copy could not delete the running original. */
    if (!MoveFileExW(self, temp_file, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temp_file);
        MoveFileExW(self, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
        return FALSE;
    }
    MoveFileExW(temp_file, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
    return TRUE;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR command_line, int show)
{
    (void)instance;
    (void)previous;
    (void)command_line;
    (void)show;
    static wchar_t self[32768], folder[32768], core[32768], line[65536];
    DWORD length = GetModuleFileNameW(NULL, self, 32768);
    if (length == 0 || length >= 32768) return exit_not_started;
    lstrcpyW(folder, self);
    wchar_t *slash = folder;
    for (wchar_t *p = folder; *p; ++p)
        if (*p == L'\\') slash = p;
    *slash = 0;
    const wchar_t *args = arguments(GetCommandLineW());
    if (lstrlenW(folder) + 40 >= 32768 || lstrlenW(folder) + lstrlenW(args) + 40 >= 65536)
        return exit_not_started;
    lstrcpyW(core, folder);
    lstrcatW(core, L"\\uninstall-core.exe");
    lstrcpyW(line, L"\"");
    lstrcatW(line, core);
    lstrcatW(line, L"\"");
    lstrcatW(line, args);

    STARTUPINFOW startup = {.cb = sizeof startup};
    PROCESS_INFORMATION process;
    if (!CreateProcessW(core, line, NULL, NULL, FALSE, 0, NULL, folder, &startup, &process))
        return exit_not_started;
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = exit_not_started;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    if (code != 0 && code != exit_restart) return (int)code;

    BOOL gone = delete_now_or_at_restart(core);
    gone = move_self_away(self) && gone;
    RemoveDirectoryW(folder); /* only when nothing else is left in it */
    return gone ? (int)code : exit_restart;
}
